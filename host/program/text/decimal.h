// Decimal numbers read as every reader reads them: a number too small in size for a double
// is 0 (as 1e-400 is to anyone), and only one too large for a double is out of its range.
#pragma once

#include <charconv>

namespace host {

// std::from_chars for a double, except that a number that underflows reads as 0 (with its
// sign) instead of being out of range.
std::from_chars_result read_double(const char* first, const char* last, double& value);

}  // namespace host
