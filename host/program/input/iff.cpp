/*
 * Walks the bytes of an IFF file in place. open_form checks the FORM header and describes the
 * form's data as an IffChunk. IffChunks steps through that data one chunk header at a time, and
 * IffData reads big-endian numbers, point indices and names from one chunk's data. All three hold
 * offsets into the caller's bytes, which must outlive them, and IffChunks also holds a reference
 * to the file name. Each bound is checked before a read, and errors from iff_error give the file
 * name, the byte offset and the chunk ID.
 */
#include "host/program/input/iff.h"

#include <cstring>

#include "host/program/text/format.h"

namespace host {

namespace {

// Most significant byte first: the bytes 00 00 01 02 give 258.
uint32_t big_u4(const unsigned char* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

}  // namespace

// Bytes from 0x20 to 0x7E are kept as they are, and any other byte becomes \x and two lowercase
// hex digits, so the byte 0x0A shows as "\x0a".
std::string iff_id_text(std::string_view id) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const char c : id) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F) {
            out += c;
        } else {
            out += "\\x";
            out += digits[b >> 4];
            out += digits[b & 15];
        }
    }
    return out;
}

std::string iff_error(const std::string& name, size_t offset, std::string_view id, const std::string& what) {
    std::string where = name + ": byte " + std::to_string(offset);
    if (!id.empty()) where += " (" + iff_id_text(id) + ")";
    return one_line(where + ": " + what);
}

// The "FORM" check comes first, so any short file that does not start with it gets the "not an
// object file" message.
bool open_form(std::string_view bytes, const std::string& name, IffChunk& form, std::string& error) {
    if (bytes.size() < 4 || bytes.substr(0, 4) != "FORM") {
        error = iff_error(name, 0, {}, "not an object file: an IFF file, which an object file is, starts with \"FORM\"");
        return false;
    }
    if (bytes.size() < 12) {
        error = iff_error(name, 0, "FORM", "the file ends inside the form's header (" + std::to_string(bytes.size()) +
                                               " bytes; the header takes 12)");
        return false;
    }
    const size_t size = big_u4(reinterpret_cast<const unsigned char*>(bytes.data()) + 4);
    // The header check above ensures at least 12 bytes, so size() - 8 cannot wrap. A 20-byte file
    // allows a form size of at most 12.
    if (size > bytes.size() - 8) {
        error = iff_error(name, 0, "FORM", "the form's " + std::to_string(size) + " bytes run past the end of the file (" +
                                               std::to_string(bytes.size() - 8) + " follow its size): the file is cut short");
        return false;
    }
    if (size < 4) {
        error = iff_error(name, 0, "FORM", "the form's " + std::to_string(size) + " bytes cannot hold its type");
        return false;
    }
    // The form's size counts its four-byte type, so its chunks start at byte 12 and take size - 4
    // bytes.
    form.id = bytes.substr(8, 4);
    form.offset = 0;
    form.data = 12;
    form.size = size - 4;
    return true;
}

// Iteration is bounded by the form's data. `name_` is a reference, so the name string must outlive
// this object.
IffChunks::IffChunks(std::string_view bytes, const std::string& name, const IffChunk& form)
    : bytes_(bytes), name_(name), at_(form.data), end_(form.data + form.size) {}

// `error` is not written at the form's end, so it reads as empty only if the caller passed it in
// empty.
bool IffChunks::next(IffChunk& chunk, std::string& error) {
    if (at_ >= end_) return false;
    // at_ < end_ holds here, so the subtraction cannot wrap.
    if (end_ - at_ < 8) {
        error = iff_error(name_, at_, {}, "a chunk's header runs past the end of the form (byte " + std::to_string(end_) + ")");
        return false;
    }
    chunk.id = bytes_.substr(at_, 4);
    chunk.offset = at_;
    chunk.data = at_ + 8;
    chunk.size = big_u4(reinterpret_cast<const unsigned char*>(bytes_.data()) + at_ + 4);
    // This is a subtraction because data <= end_ after the header check, so it cannot wrap, while
    // data + size could for a size near 2^32.
    if (chunk.size > end_ - chunk.data) {
        error = iff_error(name_, at_, chunk.id, "the chunk's " + std::to_string(chunk.size) +
                                                   " bytes run past the end of the form (byte " + std::to_string(end_) + ")");
        return false;
    }
    // After the pad, at_ can be one past end_ when a last odd chunk has no pad byte. The >= test
    // at the top still treats that as the end.
    at_ = chunk.data + chunk.size;
    at_ += chunk.size % 2;  // the pad byte (a last chunk may end the form without it)
    return true;
}

// Two bytes, high byte first: 01 02 gives 258.
bool IffData::u2(uint16_t& v) {
    if (left() < 2) return false;
    const unsigned char* p = at(at_);
    v = static_cast<uint16_t>(p[0] << 8 | p[1]);
    at_ += 2;
    return true;
}

// The same two bytes read as two's complement: FF FF gives -1.
bool IffData::i2(int16_t& v) {
    uint16_t u = 0;
    if (!u2(u)) return false;
    v = static_cast<int16_t>(u);
    return true;
}

bool IffData::u4(uint32_t& v) {
    if (left() < 4) return false;
    v = big_u4(at(at_));
    at_ += 4;
    return true;
}

// The 32 bits are copied into the float unchanged, so 3F 80 00 00 gives 1.0.
bool IffData::f4(float& v) {
    uint32_t bits = 0;
    if (!u4(bits)) return false;
    std::memcpy(&v, &bits, sizeof v);
    return true;
}

bool IffData::f4x3(float (&v)[3]) {
    // All 12 bytes are checked first, so the three reads cannot fail and either all three floats
    // are read or none is.
    if (left() < 12) return false;
    for (float& x : v) (void)f4(x);
    return true;
}

bool IffData::vx(uint32_t& v) {
    // FF 01 00 00 gives 65536, with the top byte dropped. Any first byte other than 0xFF gives a
    // two-byte index, up to 0xFEFF.
    if (left() >= 1 && *at(at_) == 0xFF) {
        if (!u4(v)) return false;
        v &= 0x00FFFFFF;
        return true;
    }
    uint16_t u = 0;
    if (!u2(u)) return false;
    v = u;
    return true;
}

// "ab" with its 0 takes 3 bytes, padded to 4 (n = 2 + 1 + 1). "abc" with its 0 takes exactly 4.
void IffData::s0(std::string& v) {
    size_t n = 0;
    while (n < left() && *at(at_ + n) != 0) ++n;
    v.assign(bytes_.data() + at_, n);
    n += 1 + (n + 1) % 2;  // the 0 and the pad to an even length
    // The step is clamped to the bytes left, so a name with no 0, or a missing pad byte, ends the
    // reading at the chunk's end.
    at_ += n < left() ? n : left();
}

// The ID is a view into the caller's bytes, not a copy.
bool IffData::id(std::string_view& v) {
    if (left() < 4) return false;
    v = bytes_.substr(at_, 4);
    at_ += 4;
    return true;
}

}  // namespace host
