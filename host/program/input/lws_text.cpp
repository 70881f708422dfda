/*
 * Splits scene-file text into numbered lines, each a keyword and the rest, and reads the values of
 * one line word by word. LwsLines walks the text with a byte position and a line count. It counts
 * blank lines too, so messages name the file's own line numbers, and it can pass over nested
 * blocks or plug-in data. LwsWords holds a pointer to one LwsLine and a position in its rest, so
 * that line must outlive it. Every refusal goes through lws_refuse as an LwsError carrying its
 * line number.
 */
#include "host/program/input/lws_text.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "host/program/text/decimal.h"
#include "host/program/text/format.h"

namespace host {

namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

void lws_refuse(size_t line, const std::string& what) { throw LwsError{line, what}; }

std::string lws_quoted(std::string_view word) { return "\"" + one_line(clipped(std::string(word), 60)) + "\""; }

bool LwsLines::next(LwsLine& line) {
    while (pos_ < text_.size()) {
        const size_t end = std::min(text_.find_first_of("\r\n", pos_), text_.size());
        const std::string_view whole = trimmed(text_.substr(pos_, end - pos_));
        pos_ = end;
        // "\r\n" counts as one line end; a lone "\r" or "\n" is one each.
        if (pos_ < text_.size()) pos_ += text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n' ? 2 : 1;
        // Counted before blank lines are skipped, so numbers match the file.
        ++number_;
        if (whole.empty()) continue;
        size_t k = 0;
        while (k < whole.size() && !blank(whole[k])) ++k;
        // The keyword and rest are views into the text, valid only while the text lives.
        line = {number_, whole.substr(0, k), trimmed(whole.substr(k))};
        return true;
    }
    return false;
}

std::string_view block_name(const LwsLine& open) {
    // "{ Envelope", or the name written against the brace: "{Envelope".
    const std::string_view joined = open.keyword.substr(1);
    if (!joined.empty()) return joined;
    const std::string_view r = open.rest;
    size_t k = 0;
    while (k < r.size() && !blank(r[k])) ++k;
    return r.substr(0, k);
}

void LwsLines::skip_block(const LwsLine& open) {
    LwsLine l;
    for (size_t depth = 1; next(l);) {
        // Only braces count here: any keyword starting with "{" opens a level, and "Plugin" lines
        // get no special handling.
        if (opens_block(l)) ++depth;
        else if (closes_block(l) && --depth == 0) return;
    }
    lws_refuse(open.number, "the block " + lws_quoted("{ " + std::string(block_name(open))) + " opened here is not closed");
}

void LwsLines::skip_plugin(const LwsLine& open) {
    // What a plug-in stores is its own: only its end is looked for (plug-ins may hold others).
    LwsLine l;
    for (size_t depth = 1; next(l);) {
        // Nested "Plugin" lines raise the depth, so an inner "EndPlugin" does not end the outer
        // data.
        if (l.keyword == "Plugin") ++depth;
        else if (l.keyword == "EndPlugin" && --depth == 0) return;
    }
    lws_refuse(open.number, "the plug-in data begun here has no EndPlugin");
}

bool lws_number(std::string_view w, double& out) {
    // A lone "+" becomes empty and is refused by the next check.
    if (!w.empty() && w.front() == '+') w.remove_prefix(1);
    if (w.empty()) return false;
    const auto r = read_double(w.data(), w.data() + w.size(), out);
    // The whole word must be consumed and the result finite, so "1x", "inf" and "nan" are refused.
    return r.ec == std::errc{} && r.ptr == w.data() + w.size() && std::isfinite(out);
}

std::string_view LwsWords::next() {
    const std::string_view r = line_->rest;
    while (pos_ < r.size() && blank(r[pos_])) ++pos_;
    const size_t start = pos_;
    while (pos_ < r.size() && !blank(r[pos_])) ++pos_;
    return r.substr(start, pos_ - start);
}

std::string_view LwsWords::remainder() const {
    size_t k = pos_;
    while (k < line_->rest.size() && blank(line_->rest[k])) ++k;
    return line_->rest.substr(k);
}

double LwsWords::number(const char* what) {
    const std::string_view w = next();
    double x = 0;
    if (w.empty()) lws_refuse(line_->number, std::string(what) + ": a number is missing");
    if (!lws_number(w, x)) lws_refuse(line_->number, std::string(what) + ": " + lws_quoted(w) + " is not a finite number");
    return x == 0 ? 0.0 : x;  // -0 is 0
}

int64_t LwsWords::integer(const char* what, int64_t lo, int64_t hi) {
    const double x = number(what);
    // Example: 2.5 is refused, while "1e3" passes as 1000; the range check comes before the cast.
    if (x != std::floor(x) || x < static_cast<double>(lo) || x > static_cast<double>(hi))
        lws_refuse(line_->number, std::string(what) + ": must be a whole number from " + std::to_string(lo) + " to " +
                                     std::to_string(hi) + ", not " + plain(x));
    return static_cast<int64_t>(x);
}

void LwsWords::finish(const char* what) const {
    if (!done()) lws_refuse(line_->number, std::string(what) + ": " + lws_quoted(remainder()) + " follows its values");
}

}  // namespace host
