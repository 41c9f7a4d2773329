#include "integer/INTEGER.h"

#include <charconv>
#include <cstdint>
#include <ios>
#include <istream>
#include <locale>
#include <ostream>
#include <streambuf>
#include <string>
#include <system_error>

#include "integer/text.h"

namespace checked {

bool nan = false;

namespace {

// Output --------------------------------------------------------------------

// The flag is lowered before writing, so that it is lowered however the write
// ends: done, failed, or thrown out of.
template <typename CharT>
std::basic_ostream<CharT>& Insert(std::basic_ostream<CharT>& streamout,
                                  const Integer& value) {
  if (detail::TakeNan()) {
    static constexpr CharT kNan[] = {CharT('N'), CharT('A'), CharT('N'),
                                     CharT()};
    streamout << kNan;
  } else {
    streamout << value.value();
  }
  return streamout;
}

// The reading rule ----------------------------------------------------------
//
// One parser serves operator>> on narrow and wide streams and from_chars. It
// takes an optional sign, then the base from the prefix ("0x" or "0X" hex, a
// leading "0" octal, else decimal) and every digit of that base. White space
// is the caller's business.

// What a reading found: no number, or one, whose value is exact within the
// range and beyond it only as large (past the range the value no longer
// matters, only the digits taken).
struct Reading {
  bool number = false;
  std::int64_t value = 0;
};

// The value of `c` as a digit of `base` (8, 10 or 16), or -1.
template <typename IntType>
int DigitValue(IntType c, unsigned base) {
  if (c >= '0' && c <= '9') {
    const auto digit = static_cast<unsigned>(c - '0');
    return digit < base ? static_cast<int>(digit) : -1;
  }
  if (base == 16) {
    if (c >= 'a' && c <= 'f') {
      return static_cast<int>(c - 'a') + 10;
    }
    if (c >= 'A' && c <= 'F') {
      return static_cast<int>(c - 'A') + 10;
    }
  }
  return -1;
}

// Reads from a Source: `peek()` gives the current character (or end() when
// there is none), `advance()` moves past it and gives the next.
template <typename Source>
Reading Read(Source& in) {
  auto c = in.peek();
  const bool negative = c == '-';
  if (negative || c == '+') {
    c = in.advance();
  }
  unsigned base = 10;
  bool digits = false;  // Whether the number has begun.
  if (c == '0') {
    c = in.advance();
    if (c == 'x' || c == 'X') {
      base = 16;
      c = in.advance();
    } else {
      base = 8;
      digits = true;  // The 0 itself, whatever follows.
    }
  }
  std::uint64_t magnitude = 0;
  for (int digit = DigitValue(c, base); digit >= 0;
       digit = DigitValue(c, base)) {
    digits = true;
    if (magnitude <= static_cast<std::uint64_t>(detail::kRange)) {
      magnitude = magnitude * base + static_cast<unsigned>(digit);
    }
    c = in.advance();
  }
  // At most 16 * (kRange + 1): far within 64 bits.
  const auto size = static_cast<std::int64_t>(magnitude);
  return {digits, negative ? -size : size};
}

// Characters from [position, last).
struct TextSource {
  const char* position;
  const char* last;

  [[nodiscard]] int peek() const {
    return position == last ? end() : static_cast<unsigned char>(*position);
  }
  int advance() {
    ++position;
    return peek();
  }
  static constexpr int end() { return -1; }
};

// Characters from a stream buffer.
template <typename CharT>
struct BufferSource {
  using Traits = std::char_traits<CharT>;
  std::basic_streambuf<CharT>& buffer;

  [[nodiscard]] typename Traits::int_type peek() const {
    return buffer.sgetc();
  }
  typename Traits::int_type advance() { return buffer.snextc(); }
  [[nodiscard]] static bool AtEnd(typename Traits::int_type c) {
    return Traits::eq_int_type(c, Traits::eof());
  }
};

template <typename CharT>
std::basic_istream<CharT>& Extract(std::basic_istream<CharT>& streamin,
                                   Integer& value) {
  // Flushes the tied stream; fails, storing nothing, on a stream that is not
  // good. White space is skipped below, where a throwing buffer is caught.
  const typename std::basic_istream<CharT>::sentry ready(streamin, true);
  if (!ready) {
    return streamin;
  }

  std::ios_base::iostate state = std::ios_base::goodbit;
  try {
    BufferSource<CharT> in{*streamin.rdbuf()};
    auto c = in.peek();
    if ((streamin.flags() & std::ios_base::skipws) != 0) {
      const auto& ctype = std::use_facet<std::ctype<CharT> >(streamin.getloc());
      while (!in.AtEnd(c) &&
             ctype.is(std::ctype_base::space,
                      std::char_traits<CharT>::to_char_type(c))) {
        c = in.advance();
      }
    }
    if (in.AtEnd(c)) {
      state = std::ios_base::eofbit | std::ios_base::failbit;
    } else {
      const Reading reading = Read(in);
      if (in.AtEnd(in.peek())) {
        state |= std::ios_base::eofbit;
      }
      if (reading.number) {
        value = Integer(reading.value);  // The range rule.
      } else {
        state |= std::ios_base::failbit;
        value = Integer();
      }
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

}  // namespace

std::ostream& operator<<(std::ostream& streamout, const Integer& value) {
  return Insert(streamout, value);
}

std::wostream& operator<<(std::wostream& streamout, const Integer& value) {
  return Insert(streamout, value);
}

// The digits are parsed here rather than by the locale's num_get: libc++'s
// takes every character that could be a digit of any base ("12abc" whole),
// and this way a number of any length is read, not only one that fits long.
std::istream& operator>>(std::istream& streamin, Integer& value) {
  return Extract(streamin, value);
}

std::wistream& operator>>(std::wistream& streamin, Integer& value) {
  return Extract(streamin, value);
}

std::from_chars_result from_chars(const char* first, const char* last,
                                  Integer& value) {
  TextSource in{first, last};
  const Reading reading = Read(in);
  if (!reading.number) {
    return {first, std::errc::invalid_argument};
  }
  value = Integer(reading.value);
  return {in.position, std::errc()};
}

std::string to_string(const Integer& value) {
  char text[16];  // "-1000000000" and "NAN" both fit.
  const std::to_chars_result end = to_chars(text, text + sizeof text, value);
  return {text, end.ptr};
}

}  // namespace checked
