// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

// Text in and out of a checked::Integer without streams, under the same two
// rules as operator<< and operator>>:
//
//   * the display rule: "NAN" while `checked::nan` is raised, else the value;
//     every output lowers the flag;
//   * the reading rule: an optional sign, the base from the prefix ("0x" hex,
//     "0" octal, else decimal), a number of any length, and outside the
//     range a NaN result. from_chars with a base reads that base instead.

#ifndef CHECKED_TEXT_H_
#define CHECKED_TEXT_H_

#include <charconv>
#include <string>
#include <system_error>

#include "checked/integer.h"

namespace checked {

// Writes the value as std::to_chars does (base 2 to 36), or "NAN" while the
// flag is raised; lowers the flag every time, whether or not the text fits.
// Text that does not fit gives errc::value_too_large and `ptr == last`. A
// base outside 2 to 36 gives errc::invalid_argument and `ptr == first`,
// writes nothing and leaves the flag as it was, as from_chars refuses it.
inline std::to_chars_result to_chars(char* first, char* last,
                                     const Integer& value, int base = 10) {
  if (base < 2 || base > 36) [[unlikely]] {
    return {first, std::errc::invalid_argument};
  }
  if (detail::TakeNan()) {
    if (last - first < 3) {
      return {last, std::errc::value_too_large};
    }
    first[0] = 'N';
    first[1] = 'A';
    first[2] = 'N';
    return {first + 3, std::errc()};
  }
  return std::to_chars(first, last, value.value(), base);
}

// Reads a number at `first` by the reading rule, without skipping white
// space, as std::from_chars does. A number outside the range, of any length,
// is a NaN result, with `ptr` past its every digit and no error. Where no
// number begins at `first` (a sign or "0x" alone included), gives
// errc::invalid_argument and `ptr == first`, and leaves `value` unchanged.
std::from_chars_result from_chars(const char* first, const char* last,
                                  Integer& value);

// Reads a number at `first` in `base` (2 to 36) as std::from_chars does: an
// optional '-', no '+', no prefix, no white space, letters in either case.
// The two-way partner of to_chars with the same base. Beyond the range, of
// any length, a NaN result, with `ptr` past every digit and no error. No
// digit at `first` (a '-' alone included), or a base outside 2 to 36, gives
// errc::invalid_argument and `ptr == first`, and leaves `value` unchanged.
std::from_chars_result from_chars(const char* first, const char* last,
                                  Integer& value, int base);

namespace detail {

// "NAN" as a string, out of the way of to_string's common path.
[[gnu::cold, gnu::noinline]] inline std::string NanString() { return "NAN"; }

}  // namespace detail

// The display rule as a string, as operator<< writes with default formatting.
// Inline, as std::to_string is, whose code writes the value, so that it costs
// what that costs.
inline std::string to_string(const Integer& value) {
  if (detail::TakeNan()) [[unlikely]] {
    return detail::NanString();
  }
  return std::to_string(value.value());
}

}  // namespace checked

#endif  // CHECKED_TEXT_H_
