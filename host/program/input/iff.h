// IFF files as the host application's object files are made: a "FORM" of a big-endian size
// and a four-letter type, then chunks, each a four-letter ID, a big-endian size and its data,
// padded to an even length. Every read is checked against the end of what holds it, and every
// refusal names the file, the byte and the chunk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace host {

// A four-letter ID as a message shows it: printable ASCII as it is, other bytes as \xNN.
std::string iff_id_text(std::string_view id);

// "NAME: byte OFFSET (ID): what", on one line (without the ID when `id` is empty).
std::string iff_error(const std::string& name, size_t offset, std::string_view id, const std::string& what);

// A form or a chunk: its ID (a form's type), where its header starts in the file, and where its
// data starts and how long it is.
struct IffChunk {
    std::string_view id;
    size_t offset = 0;
    size_t data = 0;
    size_t size = 0;
};

// Reads the file's FORM header into `form` (its ID the form's type, its data the chunks). False
// with `error` set when the file does not start with "FORM", is shorter than its header, or
// its form runs past the end of the file. Bytes after the form are not read.
bool open_form(std::string_view bytes, const std::string& name, IffChunk& form, std::string& error);

// The chunks of a form, in order.
class IffChunks {
public:
    IffChunks(std::string_view bytes, const std::string& name, const IffChunk& form);
    // The next chunk: true with `chunk` set; false at the form's end with `error` empty, or
    // with `error` set when a chunk's header or data runs past the form's end. A last chunk of
    // odd size may end the form without its pad byte.
    bool next(IffChunk& chunk, std::string& error);

private:
    std::string_view bytes_;
    const std::string& name_;
    size_t at_, end_;
};

// Big-endian numbers from a chunk's data, each read checked against the chunk's end.
class IffData {
public:
    IffData(std::string_view bytes, const IffChunk& chunk)
        : bytes_(bytes), at_(chunk.data), end_(chunk.data + chunk.size) {}
    size_t offset() const { return at_; }  // of the next byte, in the file
    size_t left() const { return end_ - at_; }
    bool u2(uint16_t& v);
    bool i2(int16_t& v);
    bool u4(uint32_t& v);
    bool f4(float& v);
    // A point index: two bytes, or four when the first is 0xFF (which is then dropped).
    bool vx(uint32_t& v);
    // A name: bytes up to a 0, padded to an even length (the rest of the data when no 0 ends
    // it).
    void s0(std::string& v);
    // Four bytes as an ID.
    bool id(std::string_view& v);
    // Three floats, as in the file.
    bool f4x3(float (&v)[3]);

private:
    const unsigned char* at(size_t i) const { return reinterpret_cast<const unsigned char*>(bytes_.data()) + i; }
    std::string_view bytes_;
    size_t at_, end_;
};

}  // namespace host
