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
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>

#include "checked/detail/export.h"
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
CHECKED_API std::from_chars_result from_chars(const char* first,
                                              const char* last, Integer& value);

// Reads a number at `first` in `base` (2 to 36) as std::from_chars does: an
// optional '-', no '+', no prefix, no white space, letters in either case.
// The two-way partner of to_chars with the same base. Beyond the range, of
// any length, a NaN result, with `ptr` past every digit and no error. No
// digit at `first` (a '-' alone included), or a base outside 2 to 36, gives
// errc::invalid_argument and `ptr == first`, and leaves `value` unchanged.
CHECKED_API std::from_chars_result from_chars(const char* first,
                                              const char* last, Integer& value,
                                              int base);

namespace detail {

// "NAN" as a string, out of the way of to_string's common path.
[[gnu::cold, gnu::noinline]] inline std::string NanString() { return "NAN"; }

// The decimal digits of `number` as a string, written in place, two at a
// time from the right. The string is made at its full size by a constant
// count, which compilers fill with plain stores, then cut: std::to_string's
// count-sized fill calls memset, whose masked store on AVX-512 machines
// delays the loads of whatever lies in the 64 bytes after the text.
inline std::string DecimalString(std::int32_t number) {
  static constexpr char kPairs[] =
      "000102030405060708091011121314151617181920212223242526272829"
      "303132333435363738394041424344454647484950515253545556575859"
      "606162636465666768697071727374757677787980818283848586878889"
      "90919293949596979899";
  const bool negative = number < 0;
  std::uint32_t magnitude = negative ? 0U - static_cast<std::uint32_t>(number)
                                     : static_cast<std::uint32_t>(number);
  // Independent compares, not a chain of divisions.
  const std::size_t size =
      std::size_t{1} + (negative ? 1U : 0U) + (magnitude >= 10 ? 1U : 0U) +
      (magnitude >= 100 ? 1U : 0U) + (magnitude >= 1'000 ? 1U : 0U) +
      (magnitude >= 10'000 ? 1U : 0U) + (magnitude >= 100'000 ? 1U : 0U) +
      (magnitude >= 1'000'000 ? 1U : 0U) +
      (magnitude >= 10'000'000 ? 1U : 0U) +
      (magnitude >= 100'000'000 ? 1U : 0U) +
      (magnitude >= 1'000'000'000 ? 1U : 0U);
  std::string text(11, '-');  // "-2147483648" at most.
  char* at = text.data() + size;
  for (; magnitude >= 100; magnitude /= 100) {
    at -= 2;
    std::memcpy(at, kPairs + std::size_t{2} * (magnitude % 100), 2);
  }
  if (magnitude >= 10) {
    at -= 2;
    std::memcpy(at, kPairs + std::size_t{2} * magnitude, 2);
  } else {
    *--at = static_cast<char>('0' + magnitude);
  }
  text.resize(size);
  return text;
}

}  // namespace detail

// The display rule as a string, as operator<< writes with default formatting.
// Inline, as std::to_string is, so that it costs what that costs.
inline std::string to_string(const Integer& value) {
  if (detail::TakeNan()) [[unlikely]] {
    return detail::NanString();
  }
  return detail::DecimalString(value.value());
}

}  // namespace checked

#endif  // CHECKED_TEXT_H_
