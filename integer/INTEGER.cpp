// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

#include "integer/INTEGER.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <ios>
#include <istream>
#include <ostream>
#include <streambuf>
#include <string>
#include <system_error>
#include <type_traits>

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

// Each character's value as a hexadecimal digit, 16 for none: a table, as
// letters and digits mix unpredictably in hexadecimal numbers.
constexpr auto kHexDigits = [] {
  std::array<unsigned char, 256> digits{};
  digits.fill(16);
  for (unsigned char digit = 0; digit < 10; ++digit) {
    digits['0' + digit] = digit;
  }
  for (unsigned char digit = 10; digit < 16; ++digit) {
    digits['a' + digit - 10] = digit;
    digits['A' + digit - 10] = digit;
  }
  return digits;
}();

// The value of `c` as a digit of kBase (8, 10 or 16), or kBase and above.
template <unsigned kBase, typename IntType>
unsigned DigitValue(IntType c) {
  const auto code = static_cast<std::make_unsigned_t<IntType> >(c);
  if constexpr (kBase == 16) {
    return code < kHexDigits.size() ? kHexDigits[code] : kBase;
  } else {
    return code - unsigned{'0'};
  }
}

// Takes the digits of kBase from `c` on into `magnitude`. Past the range the
// value no longer matters, only the digits taken, so the magnitude stops
// growing there (at most kBase * (kRange + 1), far within 64 bits).
template <unsigned kBase, typename Source>
bool TakeDigits(Source& in, typename Source::Char c,
                std::uint64_t& magnitude) {
  bool any = false;
  for (unsigned digit = DigitValue<kBase>(c); digit < kBase;
       digit = DigitValue<kBase>(c)) {
    any = true;
    if (magnitude <= static_cast<std::uint64_t>(detail::kRange)) [[likely]] {
      magnitude = magnitude * kBase + digit;
    }
    c = in.advance();
  }
  return any;
}

// Reads from a Source: `peek()` gives the current character (or a value that
// is no digit, sign or letter at the end), `advance()` moves past it and
// gives the next.
template <typename Source>
Reading Read(Source& in) {
  auto c = in.peek();
  const bool negative = c == '-';
  if (negative || c == '+') {
    c = in.advance();
  }
  std::uint64_t magnitude = 0;
  bool number = false;
  if (c != '0') {
    number = TakeDigits<10>(in, c, magnitude);
  } else {
    c = in.advance();
    if (c == 'x' || c == 'X') {
      number = TakeDigits<16>(in, in.advance(), magnitude);
    } else {
      TakeDigits<8>(in, c, magnitude);
      number = true;  // The 0 itself, whatever follows.
    }
  }
  const auto size = static_cast<std::int64_t>(magnitude);
  return {number, negative ? -size : size};
}

// Characters from [position, last); the end reads as 0, which is no digit.
struct TextSource {
  using Char = unsigned char;
  const char* position;
  const char* last;

  [[nodiscard]] Char peek() const {
    return position == last ? Char() : static_cast<Char>(*position);
  }
  Char advance() {
    ++position;
    return peek();
  }
};

// Characters from a stream buffer; the end reads as eof().
template <typename CharT>
struct BufferSource {
  using Traits = std::char_traits<CharT>;
  using Char = typename Traits::int_type;
  std::basic_streambuf<CharT>& buffer;

  [[nodiscard]] Char peek() const { return buffer.sgetc(); }
  Char advance() { return buffer.snextc(); }
  [[nodiscard]] static bool AtEnd(Char c) {
    return Traits::eq_int_type(c, Traits::eof());
  }
};

// The white space that the reading rule skips: space, tab, line feed,
// vertical tab, form feed, carriage return.
template <typename IntType>
bool IsSpace(IntType c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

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
      while (IsSpace(c)) {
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
