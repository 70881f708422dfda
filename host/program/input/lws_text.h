// The text of the host application's scene files (.lws): lines of a keyword and its values,
// separated by spaces or tabs; blocks that a line "{ Name" opens and a line "}" closes, nested;
// plug-in data between "Plugin ..." and "EndPlugin". Lines end at "\n", "\r\n" or "\r".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace host {

// A problem at a line: thrown inside the scene-file reader, caught where the file is read.
struct LwsError {
    size_t line;
    std::string what;
};

[[noreturn]] void lws_refuse(size_t line, const std::string& what);

struct LwsLine {
    size_t number = 0;          // from 1
    std::string_view keyword;   // the first word
    std::string_view rest;      // what follows it, without the blanks around it
};

// The lines of a scene file, one at a time; blank lines are passed over.
class LwsLines {
public:
    explicit LwsLines(std::string_view text) : text_(text) {}
    // The next line that is not blank; false at the end of the text.
    bool next(LwsLine& line);
    // Passes over the rest of the block `open` opened (nested blocks, plug-in data and all);
    // refused when the text ends first.
    void skip_block(const LwsLine& open);
    // Passes over plug-in data up to the "EndPlugin" that ends what `open` began.
    void skip_plugin(const LwsLine& open);
    // How far through the text the reader is, from 0 to 1.
    double fraction() const { return text_.empty() ? 1.0 : static_cast<double>(pos_) / static_cast<double>(text_.size()); }

private:
    std::string_view text_;
    size_t pos_ = 0;
    size_t number_ = 0;
};

// Whether a line opens or closes a block.
inline bool opens_block(const LwsLine& l) { return !l.keyword.empty() && l.keyword.front() == '{'; }
inline bool closes_block(const LwsLine& l) { return l.keyword == "}"; }
// The name a block's first line gives it ("Envelope" for "{ Envelope").
std::string_view block_name(const LwsLine& open);

// The words of a line's values, read one at a time.
class LwsWords {
public:
    explicit LwsWords(const LwsLine& line) : line_(&line) {}
    // The next word, or an empty view at the end.
    std::string_view next();
    // What is left after the words taken, without the blanks before it.
    std::string_view remainder() const;
    bool done() const { return remainder().empty(); }
    // A finite decimal number, or a whole number from `lo` to `hi`; refused (naming `what` and
    // the line) otherwise.
    double number(const char* what);
    int64_t integer(const char* what, int64_t lo, int64_t hi);
    // Refused when words are left over.
    void finish(const char* what) const;

private:
    const LwsLine* line_;
    size_t pos_ = 0;
};

// A finite decimal number (a leading "+" allowed); false for anything else.
bool lws_number(std::string_view word, double& out);

// A word as a message quotes it: in double quotes, on one line, cut to a readable length.
std::string lws_quoted(std::string_view word);

}  // namespace host
