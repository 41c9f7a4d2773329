// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

#include "checked/integer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ios>
#include <istream>
#include <ostream>
#include <streambuf>
#include <string>
#include <system_error>
#include <type_traits>

#include "checked/text.h"

namespace checked {

bool nan = false;

namespace {

// Output --------------------------------------------------------------------

// A negative number in hexadecimal or octal as to_chars and std::format
// write it, a '-' and the magnitude (after the base's prefix under
// showbase), not as a bit pattern, so that operator>> reads it back. Padded
// to the stream's width as num_put pads: "internal" after the sign and "0x".
template <typename CharT>
void InsertNegative(std::basic_ostream<CharT>& streamout, std::int32_t number,
                    bool hex) {
  const std::ios_base::fmtflags flags = streamout.flags();
  char text[24] = {};
  char* digits = text;
  *digits++ = '-';
  if ((flags & std::ios_base::showbase) != 0) {
    *digits++ = '0';
    if (hex) {
      *digits++ = (flags & std::ios_base::uppercase) != 0 ? 'X' : 'x';
    }
  }
  char* const end =
      std::to_chars(digits, text + sizeof text, -number, hex ? 16 : 8).ptr;
  if ((flags & std::ios_base::uppercase) != 0) {
    for (char* digit = digits; digit != end; ++digit) {
      if (*digit >= 'a') {
        *digit = static_cast<char>(*digit - 'a' + 'A');
      }
    }
  }
  const std::ptrdiff_t size = end - text;
  const std::ios_base::fmtflags adjust = flags & std::ios_base::adjustfield;
  std::ptrdiff_t split = 0;
  if (adjust == std::ios_base::left) {
    split = size;
  } else if (adjust == std::ios_base::internal) {
    split = hex ? digits - text : 1;
  }
  std::basic_string<CharT> written(static_cast<std::size_t>(size), CharT());
  std::transform(text, end, written.begin(),
                 [&streamout](char c) { return streamout.widen(c); });
  if (streamout.width() > size) {
    written.insert(static_cast<std::size_t>(split),
                   static_cast<std::size_t>(streamout.width() - size),
                   streamout.fill());
  }
  streamout.width(0);
  streamout << written;
}

// The flag is lowered before writing, so that it is lowered however the write
// ends: done, failed, or thrown out of.
template <typename CharT>
std::basic_ostream<CharT>& Insert(std::basic_ostream<CharT>& streamout,
                                  const Integer& value) {
  if (detail::TakeNan()) {
    static constexpr CharT kNan[] = {CharT('N'), CharT('A'), CharT('N'),
                                     CharT()};
    streamout << kNan;
  } else if (const auto base = streamout.flags() & std::ios_base::basefield;
             value.value() < 0 && (base == std::ios_base::hex ||
                                   base == std::ios_base::oct)) [[unlikely]] {
    InsertNegative(streamout, value.value(), base == std::ios_base::hex);
  } else {
    streamout << value.value();
  }
  return streamout;
}

// The reading rule ----------------------------------------------------------
//
// One parser serves operator>> on narrow and wide streams and from_chars. It
// takes an optional sign, then the base from the prefix ("0x" or "0X" hex, a
// leading "0" octal, else decimal) and every digit of that base. A stream set
// to hex or oct reads in that base instead (hex allowing the "0x"), and
// from_chars with a base reads as std::from_chars does. White space is the
// caller's business.

// What a reading found: no number, or one, whose value is exact within the
// range and beyond it only as large (past the range the value no longer
// matters, only the digits taken).
struct Reading {
  bool number = false;
  std::int64_t value = 0;
};

// Each character's value as a digit of base 36, 36 for none: a table, as
// letters and digits mix unpredictably in such numbers.
constexpr unsigned char kNoDigit = 36;
constexpr auto kDigits = [] {
  std::array<unsigned char, 256> digits{};
  digits.fill(kNoDigit);
  for (unsigned char digit = 0; digit < 10; ++digit) {
    digits['0' + digit] = digit;
  }
  for (unsigned char digit = 10; digit < 36; ++digit) {
    digits['a' + digit - 10] = digit;
    digits['A' + digit - 10] = digit;
  }
  return digits;
}();

// The value of `c` as a digit of `base` (2 to 36), or `base` and above for a
// character that is none. Characters beyond 8 bits are no digit, never their
// low byte's.
template <typename Base, typename IntType>
unsigned DigitValue(IntType c, Base base) {
  const auto code = static_cast<std::make_unsigned_t<IntType> >(c);
  if constexpr (std::is_same_v<Base, std::integral_constant<unsigned, 10> > ||
                std::is_same_v<Base, std::integral_constant<unsigned, 8> >) {
    return code - unsigned{'0'};
  } else {
    return code < kDigits.size() ? kDigits[code] : unsigned{base};
  }
}

template <unsigned kBase>
constexpr std::integral_constant<unsigned, kBase> kFixed{};

// Takes the digits of `base` (a constant for the common bases, so that each
// gets a loop of its own) from `c` on into `magnitude`. Past the range the
// value no longer matters, only the digits taken, so the magnitude stops
// growing there (at most 36 * (kRange + 1), far within 64 bits).
template <typename Source, typename Base>
bool TakeDigits(Source& in, typename Source::Char c, Base base,
                std::uint64_t& magnitude) {
  bool any = false;
  for (unsigned digit = DigitValue(c, base); digit < base;
       digit = DigitValue(c, base)) {
    any = true;
    if (magnitude <= static_cast<std::uint64_t>(detail::kRange)) [[likely]] {
      magnitude = magnitude * base + digit;
    }
    c = in.advance();
  }
  return any;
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

// Eight characters at once, for a constant base of 8, 10 or 16 on a
// little-endian machine: how many of them, from the first, are digits of
// kBase, and the value of those. Every step works within each byte (or pair,
// or quadruple), so no carry crosses from one character into the next.
template <unsigned kBase>
struct EightDigits {
  static constexpr std::uint64_t kOnes = 0x0101010101010101;
  static constexpr std::uint64_t kHigh = kOnes * 0x80;

  // The high bit of each byte of `bytes` that is at least `low` (1 to 0x80).
  static constexpr std::uint64_t AtLeast(std::uint64_t bytes, unsigned low) {
    return (((bytes & ~kHigh) + kOnes * (0x80 - low)) | bytes) & kHigh;
  }
  // The high bit of each byte within low..high.
  static constexpr std::uint64_t Within(std::uint64_t bytes, unsigned low,
                                        unsigned high) {
    return AtLeast(bytes, low) & ~AtLeast(bytes, high + 1);
  }

  unsigned count = 0;
  std::uint64_t value = 0;

  explicit EightDigits(const char* at) {
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, at, sizeof bytes);
    std::uint64_t digits = Within(bytes, '0', '0' + std::min(kBase, 10U) - 1);
    std::uint64_t letters = 0;
    if constexpr (kBase == 16) {
      letters = Within(bytes | (kOnes * 0x20), 'a', 'f');
      digits |= letters;
    }
    const std::uint64_t others = ~digits & kHigh;
    count =
        others == 0 ? 8 : static_cast<unsigned>(std::countr_zero(others)) / 8;
    if (count == 0) {
      return;
    }
    // Each digit's value in its byte ('a' and 'A' are 1 + 9), the first one
    // the most significant; those not taken shifted out, leaving zeros.
    std::uint64_t values = (bytes & (kOnes * 0x0F)) + (letters >> 7) * 9;
    values <<= 8 * (8 - count);
    constexpr std::uint64_t kSquare = std::uint64_t{kBase} * kBase;
    values = (values * kBase + (values >> 8)) & 0x00FF00FF00FF00FF;
    values = (values * kSquare + (values >> 16)) & 0x0000FFFF0000FFFF;
    value = (values * (kSquare * kSquare) + (values >> 32)) & 0xFFFFFFFF;
  }
};

// The same over text, as a tight loop: no test for the end of input beyond
// the pointer's, eight characters at a time where eight are left, and past
// the range the rest of the digits only counted. `magnitude` is 0 on entry,
// as every reading starts.
template <typename Base>
[[gnu::always_inline]] inline bool TakeDigits(TextSource& in,
                                              TextSource::Char /*c*/, Base base,
                                              std::uint64_t& magnitude) {
  const char* at = in.position;
  std::uint64_t taken = magnitude;
  if constexpr (!std::is_same_v<Base, unsigned> &&
                std::endian::native == std::endian::little) {
    if (in.last - at >= 8) {
      const EightDigits<Base::value> eight(at);
      taken = eight.value;
      at += eight.count;
      if (eight.count < 8) {
        in.position = at;
        magnitude = taken;
        return eight.count != 0;
      }
    }
  }
  for (; at != in.last; ++at) {
    const unsigned digit = DigitValue(*at, base);
    if (digit >= base) {
      break;
    }
    taken = taken * base + digit;
    if (taken > static_cast<std::uint64_t>(detail::kRange)) [[unlikely]] {
      do {
        ++at;
      } while (at != in.last && DigitValue(*at, base) < base);
      break;
    }
  }
  const bool any = at != in.position;
  in.position = at;
  magnitude = taken;
  return any;
}

// How a reading picks its base: by the prefix, or a stream's hex or oct.
enum class Radix { kByPrefix, kHex, kOctal };

// Reads from a Source: `peek()` gives the current character (or a value that
// is no digit, sign or letter at the end), `advance()` moves past it and
// gives the next. Under kHex a "0x" may come first, as after a hex
// manipulator `>> long` allows; "0x" with no digit after it is no number.
template <typename Source>
Reading Read(Source& in, Radix radix) {
  auto c = in.peek();
  const bool negative = c == '-';
  if (negative || c == '+') {
    c = in.advance();
  }
  std::uint64_t magnitude = 0;
  bool number = false;
  if (radix == Radix::kOctal) {
    number = TakeDigits(in, c, kFixed<8>, magnitude);
  } else if (c != '0') {
    number = radix == Radix::kHex ? TakeDigits(in, c, kFixed<16>, magnitude)
                                  : TakeDigits(in, c, kFixed<10>, magnitude);
  } else {
    c = in.advance();
    if (c == 'x' || c == 'X') {
      number = TakeDigits(in, in.advance(), kFixed<16>, magnitude);
    } else {
      if (radix == Radix::kHex) {
        TakeDigits(in, c, kFixed<16>, magnitude);
      } else {
        TakeDigits(in, c, kFixed<8>, magnitude);
      }
      number = true;  // The 0 itself, whatever follows.
    }
  }
  const auto size = static_cast<std::int64_t>(magnitude);
  return {number, negative ? -size : size};
}

// Reads as std::from_chars does in `base`: an optional '-', then its digits.
template <typename Source, typename Base>
Reading ReadInBase(Source& in, Base base) {
  auto c = in.peek();
  const bool negative = c == '-';
  if (negative) {
    c = in.advance();
  }
  std::uint64_t magnitude = 0;
  const bool number = TakeDigits(in, c, base, magnitude);
  const auto size = static_cast<std::int64_t>(magnitude);
  return {number, negative ? -size : size};
}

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
      const auto basefield = streamin.flags() & std::ios_base::basefield;
      const Radix radix = basefield == std::ios_base::hex   ? Radix::kHex
                          : basefield == std::ios_base::oct ? Radix::kOctal
                                                            : Radix::kByPrefix;
      const Reading reading = Read(in, radix);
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

// What from_chars gives for `reading`, which ended at `in`.
std::from_chars_result Deliver(const char* first, const TextSource& in,
                               const Reading& reading, Integer& value) {
  if (!reading.number) {
    return {first, std::errc::invalid_argument};
  }
  value = Integer(reading.value);  // The range rule.
  return {in.position, std::errc()};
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
  const Reading reading = Read(in, Radix::kByPrefix);
  return Deliver(first, in, reading, value);
}

std::from_chars_result from_chars(const char* first, const char* last,
                                  Integer& value, int base) {
  if (base < 2 || base > 36) {
    return {first, std::errc::invalid_argument};
  }
  TextSource in{first, last};
  Reading reading;
  switch (base) {
    case 10:
      reading = ReadInBase(in, kFixed<10>);
      break;
    case 16:
      reading = ReadInBase(in, kFixed<16>);
      break;
    case 8:
      reading = ReadInBase(in, kFixed<8>);
      break;
    default:
      reading = ReadInBase(in, static_cast<unsigned>(base));
  }
  return Deliver(first, in, reading, value);
}

// Programs built against 1.1.0 call to_string out of line: the library goes
// on exporting a definition of it, now that it is inline in text.h.
[[gnu::used]] constexpr std::string (*kExportedToString)(const Integer&) =
    &to_string;

}  // namespace checked
