#include "integer/INTEGER.h"

#include <cstdint>
#include <ios>
#include <istream>
#include <ostream>
#include <streambuf>
#include <string>

namespace checked {

bool nan = false;

std::ostream& operator<<(std::ostream& streamout, const Integer& value) {
  if (nan) {
    streamout << "NAN";
  } else {
    streamout << value.dataIn;
  }
  nan = false;
  return streamout;
}

namespace {

using Traits = std::char_traits<char>;

// The value of `c` as a digit of `base` (8, 10 or 16), or -1.
int DigitValue(Traits::int_type c, unsigned base) {
  if (c >= '0' && c <= '9') {
    const int digit = c - '0';
    return static_cast<unsigned>(digit) < base ? digit : -1;
  }
  if (base == 16) {
    if (c >= 'a' && c <= 'f') {
      return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
      return c - 'A' + 10;
    }
  }
  return -1;
}

}  // namespace

// The digits are parsed here rather than by the locale's num_get: libc++'s
// takes every character that could be a digit of any base ("12abc" whole),
// and this way a number of any length is read, not only one that fits long.
std::istream& operator>>(std::istream& streamin, Integer& value) {
  // Flushes the tied stream and skips white space; fails, storing nothing, on
  // a stream that is not good or ends first.
  const std::istream::sentry ready(streamin);
  if (!ready) {
    return streamin;
  }

  std::ios_base::iostate state = std::ios_base::goodbit;
  try {
    std::streambuf& in = *streamin.rdbuf();
    Traits::int_type c = in.sgetc();
    const bool negative = c == '-';
    if (negative || c == '+') {
      c = in.snextc();
    }
    unsigned base = 10;
    bool digits = false;  // Whether the number has begun.
    if (c == '0') {
      c = in.snextc();
      if (c == 'x' || c == 'X') {
        base = 16;
        c = in.snextc();
      } else {
        base = 8;
        digits = true;  // The 0 itself, whatever follows.
      }
    }
    // Past the range the value no longer matters, only the digits taken.
    std::uint64_t magnitude = 0;
    for (int digit = DigitValue(c, base); digit >= 0;
         digit = DigitValue(c, base)) {
      digits = true;
      if (magnitude <= detail::kRange) {
        magnitude = magnitude * base + static_cast<unsigned>(digit);
      }
      c = in.snextc();
    }
    if (Traits::eq_int_type(c, Traits::eof())) {
      state |= std::ios_base::eofbit;
    }
    if (!digits) {
      state |= std::ios_base::failbit;
      value.dataIn = 0;
    } else if (magnitude > detail::kRange) {
      value.becomeNan();
    } else {
      const auto number = static_cast<std::int32_t>(magnitude);
      value.dataIn = negative ? -number : number;
    }
  } catch (...) {
    // As the standard extractors do: a throwing stream buffer makes the
    // stream bad, and the exception goes on only if the stream asks for it.
    try {
      streamin.setstate(std::ios_base::badbit);
    } catch (const std::ios_base::failure&) {  // NOLINT(bugprone-empty-catch)
    }
    if ((streamin.exceptions() & std::ios_base::badbit) != 0) {
      throw;
    }
    return streamin;
  }
  streamin.setstate(state);
  return streamin;
}

}  // namespace checked
