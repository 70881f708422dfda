#include "host/program/text/decimal.h"

#include <algorithm>
#include <system_error>

namespace host {

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

// Whether the number [p, last) (as from_chars read it) is below 1 in size: the power of ten of
// its first significant digit, its exponent applied, is negative.
bool below_one(const char* p, const char* last) {
    constexpr long long kFar = 1'000'000'000;  // any power beyond a double's range in either direction
    if (p < last && *p == '-') ++p;
    long long power = 0;
    bool found = false;
    for (; p < last && digit(*p); ++p)
        if (found || *p != '0') {
            power += found ? 1 : 0;
            found = true;
        }
    if (p < last && *p == '.')
        for (++p; p < last && digit(*p); ++p)
            if (!found) {
                --power;
                found = *p != '0';
            }
    long long exponent = 0;
    if (p < last && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool negative = p < last && *p == '-';
        if (p < last && (*p == '-' || *p == '+')) ++p;
        for (; p < last && digit(*p); ++p) exponent = std::min(kFar, exponent * 10 + (*p - '0'));
        if (negative) exponent = -exponent;
    }
    return power + exponent < 0;
}

}  // namespace

std::from_chars_result read_double(const char* first, const char* last, double& value) {
    std::from_chars_result r = std::from_chars(first, last, value);
    if (r.ec == std::errc::result_out_of_range && below_one(first, r.ptr)) {
        value = *first == '-' ? -0.0 : 0.0;
        r.ec = std::errc{};
    }
    return r;
}

}  // namespace host
