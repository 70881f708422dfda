/*
 * Formats numbers and messages for output. Control characters are escaped so that a message stays
 * on one line, long text is clipped at UTF-8 boundaries, distances are given a unit and precision
 * chosen from the whole set being shown, and plain and single-precision numbers are written in
 * short forms. format_for picks one DistanceFormat and text applies it to each value, so values
 * printed together share digits.
 */
#include "host/program/text/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "host/program/text/json.h"
#include "host/program/text/utf8.h"

namespace host {

std::string one_line(const std::string& s) {
    std::string out;
    for (char c : s) {
        // Line breaks become visible escapes; other control bytes and DEL become '?'.
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) out += '?';
        else out += c;
    }
    return out;
}

std::string clipped(const std::string& s, size_t max_bytes) {
    if (s.size() <= max_bytes) return s;
    size_t end = 0;
    for (size_t i = 0; i < s.size();) {
        const size_t n = utf8_sequence(s, i);
        // A byte that utf8_sequence rejects (0) counts as one byte, so the loop always advances.
        const size_t next = i + (n ? n : 1);
        // Stops before a character that would cross the limit; the "..." is added after it, so the
        // result can be up to max_bytes + 3 bytes.
        if (next > max_bytes) break;
        end = i = next;
    }
    return s.substr(0, end) + "...";
}

std::string DistanceFormat::text(double m) const {
    // Infinities get a sign-aware symbol with no unit, and NaN gets "undefined".
    if (std::isinf(m)) return m > 0 ? "\xE2\x88\x9E" : "-\xE2\x88\x9E";
    if (std::isnan(m)) return "undefined";
    char b[64];
    std::snprintf(b, sizeof b, "%.*f %s", decimals, millimetres ? m * 1000.0 : m, millimetres ? "mm" : "m");
    return b;
}

DistanceFormat format_for(std::initializer_list<double> metres) { return format_for(std::vector<double>(metres)); }

DistanceFormat format_for(const std::vector<double>& metres) {
    std::vector<double> v;
    for (double m : metres)
        if (std::isfinite(m)) v.push_back(std::fabs(m));
    DistanceFormat f;
    if (v.empty()) return f;
    std::sort(v.begin(), v.end());
    // Millimetres only when the largest magnitude is nonzero and below 1 m; a set of zeros stays
    // in metres.
    f.millimetres = v.back() < 1.0 && v.back() > 0;
    const double unit = f.millimetres ? 1e-3 : 1.0;
    // The smallest gap between different values, and the smallest non-zero value.
    double gap = 0, smallest = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] > 0 && smallest == 0) smallest = v[i];
        if (i > 0 && v[i] > v[i - 1] && (gap == 0 || v[i] - v[i - 1] < gap)) gap = v[i] - v[i - 1];
    }
    int decimals = 2;
    // Worked example: 0.5 mm and 0.8 mm give smallest 0.5 in the unit, floor(log10 0.5) = -1, so 3
    // decimals; the 0.3 gap asks for only 2, giving "0.500 mm" and "0.800 mm".
    if (smallest > 0) decimals = std::max(decimals, 2 - static_cast<int>(std::floor(std::log10(smallest / unit))));
    if (gap > 0) decimals = std::max(decimals, 1 - static_cast<int>(std::floor(std::log10(gap / unit))));
    // The digits are capped at 9, whatever the gap or the smallest value ask for.
    f.decimals = std::min(decimals, 9);
    return f;
}

std::string metres(double value) { return format_for({value}).text(value); }

// Rounded to the millisecond before printing: 1.95849 gives "1.958".
std::string seconds(double value) { return plain(std::round(value * 1000) / 1000); }

std::string plain(double value) {
    // -0 compares equal to 0, so it also prints as "0".
    if (value == 0) return "0";  // -0 too: the same value, one spelling
    // Whole numbers below 1e15 are exact in a double and print with all their digits, with no
    // exponent.
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15) {
        char b[32];
        std::snprintf(b, sizeof b, "%.0f", value);
        return b;
    }
    if (std::isfinite(value) && std::fabs(value) >= 1e-6 && std::fabs(value) < 1e15) {
        // Fixed notation where it reads easily ("0.0001", not "1e-04").
        char b[64];
        // to_chars in fixed format with no precision gives the shortest text that reads back as
        // the same double.
        const auto r = std::to_chars(b, b + sizeof b, value, std::chars_format::fixed);
        return std::string(b, r.ptr);
    }
    // The rest (non-finite values, magnitudes below a millionth or from 1e15 up) go to
    // json::number_text.
    return json::number_text(value);
}

std::string field_text(double value) {
    const auto f = static_cast<float>(value);
    // Only a finite value that a float holds exactly takes the json::number_text path with its
    // second argument set; any other value prints as a plain double.
    if (!std::isfinite(value) || static_cast<double>(f) != value) return plain(value);
    return json::number_text(value, true);
}

}  // namespace host
