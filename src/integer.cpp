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
#include <iterator>
#include <limits>
#include <locale>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "checked/text.h"

namespace checked {

bool nan = false;

namespace {

// Output --------------------------------------------------------------------

// The text of one number, at most kSize code units, for a facet to write
// into: no heap.
template <typename CharT>
class FixedText : public std::basic_streambuf<CharT> {
 public:
  static constexpr std::size_t kSize = 64;

  FixedText() { this->setp(text_, text_ + kSize); }
  [[nodiscard]] const CharT* data() const { return text_; }
  [[nodiscard]] std::size_t size() const {
    return static_cast<std::size_t>(this->pptr() - this->pbase());
  }

 private:
  CharT text_[kSize]{};
};

// A negative number in hexadecimal or octal as to_chars and std::format
// write it, a '-' and the magnitude, not as a bit pattern, so that
// operator>> reads it back. The magnitude is the stream's own num_put's
// text of it (after the base's prefix under showbase, grouped as the
// locale groups), so that it reads as a positive number's; the whole is
// padded to the stream's width as num_put pads: "internal" after the sign
// and a "0x".
template <typename CharT>
void InsertNegative(std::basic_ostream<CharT>& streamout, std::int32_t number) {
  const std::streamsize width = streamout.width(0);
  FixedText<CharT> text;
  text.sputc(streamout.widen('-'));
  bool written = false;
  try {
    const auto magnitude = static_cast<unsigned long>(
        0U - static_cast<std::uint32_t>(number));
    using Put = std::num_put<CharT, std::ostreambuf_iterator<CharT> >;
    written = !std::use_facet<Put>(streamout.getloc())
                   .put(std::ostreambuf_iterator<CharT>(&text), streamout,
                        streamout.fill(), magnitude)
                   .failed();
  } catch (...) {
    // As the standard inserters do: the stream becomes bad, and the
    // exception goes on only if the stream asks for it.
    try {
      streamout.setstate(std::ios_base::badbit);
    } catch (const std::ios_base::failure&) {  // NOLINT(bugprone-empty-catch)
    }
    if ((streamout.exceptions() & std::ios_base::badbit) != 0) {
      throw;
    }
    return;
  }
  if (!written) {  // Longer than any number's text.
    streamout.setstate(std::ios_base::badbit);
    return;
  }
  const CharT* const begin = text.data();
  const auto size = static_cast<std::streamsize>(text.size());
  std::streamsize split = 0;
  if ((streamout.flags() & std::ios_base::adjustfield) ==
          std::ios_base::internal &&
      width > size) {
    split = 1;
    if (size > 3 && begin[1] == streamout.widen('0') &&
        (begin[2] == streamout.widen('x') || begin[2] == streamout.widen('X'))) {
      split = 3;
    }
    streamout << std::basic_string_view<CharT>(
        begin, static_cast<std::size_t>(split));
  }
  // A string pads before its text, or after it when left-adjusted.
  streamout.width(width - split);
  streamout << std::basic_string_view<CharT>(
      begin + split, static_cast<std::size_t>(size - split));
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
    InsertNegative(streamout, value.value());
  } else {
    streamout << value.value();
  }
  return streamout;
}

// The reading rule ----------------------------------------------------------
//
// Read serves operator>> on narrow and wide streams, and its twin over text,
// ReadText, serves from_chars. Both take an optional sign, then the base
// from the prefix ("0x" or "0X" hex, a leading "0" octal, else decimal) and
// every digit of that base. A stream set to hex or oct reads in that base
// instead (hex allowing the "0x"), and from_chars with a base reads as
// std::from_chars does. White space is the caller's business.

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
                std::is_same_v<Base, std::integral_constant<unsigned, 8> > ||
                std::is_same_v<Base, std::integral_constant<unsigned, 2> >) {
    return code - unsigned{'0'};
  } else {
    return code < kDigits.size() ? kDigits[code] : unsigned{base};
  }
}

template <unsigned kBase>
constexpr std::integral_constant<unsigned, kBase> kFixed{};

// The constant base of a Base, 0 for one given at run time.
template <typename Base>
constexpr unsigned kFixedBase = 0;
template <unsigned kBase>
constexpr unsigned kFixedBase<std::integral_constant<unsigned, kBase> > = kBase;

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
  // Past one character if `past` (a sign, either way as often), without a
  // branch.
  Char AdvanceIf(bool past) {
    position += past ? 1 : 0;
    return peek();
  }
};

// Eight characters at once, for a constant base of 2, 8, 10 or 16 on a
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
    // The bytes before the first other character, counted without a branch
    // (the count varies from number to number): each other character marks
    // the low bit of its byte, and bit 63 stands for none at all, so that
    // (zeros + 1) / 8 counts k for byte k and 8 for none.
    const std::uint64_t others = (~digits & kHigh) >> 7;
    count = (static_cast<unsigned>(
                 std::countr_zero(others | (std::uint64_t{1} << 63))) +
             1) /
            8;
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
  constexpr unsigned kBase = kFixedBase<Base>;
  constexpr bool kLittle = std::endian::native == std::endian::little;
  if constexpr (kLittle && (kBase == 2 || kBase == 8)) {
    // Numbers in these bases run past eight digits (to 30 in base 2, 11 in
    // base 8 with its "0"): eight at a time while eight are digits, with a
    // constant step, so that each load waits on no count and the branch goes
    // as the numbers' lengths. Between steps the value is kept at most
    // kRange + 1, so that a shift by 24 bits at most stays far within 64.
    constexpr unsigned kBits = std::countr_zero(kBase);
    while (in.last - at >= 8) {
      const EightDigits<kBase> eight(at);
      taken = (taken << (kBits * eight.count)) | eight.value;
      if (eight.count < 8) {
        at += eight.count;  // At a character that is none: see below.
        break;
      }
      at += 8;
      taken = std::min(taken, static_cast<std::uint64_t>(detail::kRange) + 1);
    }
  } else if constexpr (kLittle && kBase != 0) {
    if (in.last - at >= 8) {
      // Fewer than eight digits leave `at` at a character that is none,
      // where the loop below stops at once: no branch on the count.
      const EightDigits<kBase> eight(at);
      taken = eight.value;
      at += eight.count;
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
  c = in.AdvanceIf(negative || c == '+');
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

// Read's reading by the prefix, over text, which looks past a "0" before
// taking it: an octal number's "0" is then read as its first digit, in the
// first eight at once, which measured faster than reading the digits
// after it.
Reading ReadText(TextSource& in) {
  auto c = in.peek();
  const bool negative = c == '-';
  c = in.AdvanceIf(negative || c == '+');
  std::uint64_t magnitude = 0;
  bool number = false;
  if (c != '0') {
    number = TakeDigits(in, c, kFixed<10>, magnitude);
  } else if (in.last - in.position >= 2 &&
             (static_cast<unsigned char>(in.position[1]) | 0x20U) == 'x') {
    in.position += 2;
    number = TakeDigits(in, in.peek(), kFixed<16>, magnitude);
  } else {
    number = TakeDigits(in, c, kFixed<8>, magnitude);  // The 0 at least.
  }
  const auto size = static_cast<std::int64_t>(magnitude);
  return {number, negative ? -size : size};
}

// Reads as std::from_chars does in `base`: an optional '-', then its digits.
template <typename Source, typename Base>
Reading ReadInBase(Source& in, Base base) {
  auto c = in.peek();
  const bool negative = c == '-';
  c = in.AdvanceIf(negative);
  std::uint64_t magnitude = 0;
  const bool number = TakeDigits(in, c, base, magnitude);
  const auto size = static_cast<std::int64_t>(magnitude);
  return {number, negative ? -size : size};
}

// In base 2, in a function of its own, so that the constants of its loop
// do not weigh on the registers of the other bases' code.
[[gnu::noinline]] Reading ReadBinary(TextSource& in) {
  return ReadInBase(in, kFixed<2>);
}

// Characters from a stream buffer; the end reads as eof().
template <typename CharT>
struct BufferSource {
  using Traits = std::char_traits<CharT>;
  using Char = typename Traits::int_type;
  std::basic_streambuf<CharT>& buffer;

  [[nodiscard]] Char peek() const { return buffer.sgetc(); }
  Char advance() { return buffer.snextc(); }
  Char AdvanceIf(bool past) { return past ? advance() : peek(); }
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

// A locale's digit grouping, as `>> long` reads it: numpunct's separator
// and group sizes, the rightmost group first, the last size repeating. A
// locale groups when its first size is above 0 and below CHAR_MAX.
template <typename CharT>
struct Grouping {
  CharT separator{};
  std::string sizes;

  // The grouping of `locale`, or none (empty sizes) where it does not group.
  static Grouping Of(const std::locale& locale) {
    Grouping grouping;
    static const std::locale classic = std::locale::classic();
    if (locale == classic) {
      return grouping;
    }
    const auto& punctuation = std::use_facet<std::numpunct<CharT> >(locale);
    grouping.sizes = punctuation.grouping();
    if (grouping.sizes.empty() || Size(grouping.sizes[0]) <= 0 ||
        Size(grouping.sizes[0]) == std::numeric_limits<signed char>::max()) {
      grouping.sizes.clear();
    } else {
      grouping.separator = punctuation.thousands_sep();
    }
    return grouping;
  }

  static int Size(char size) { return static_cast<signed char>(size); }
};

// Whether the groups of a number, read from left to right, lie where the
// sizes put them: counted from the right, the k-th group ending at a
// separator has the size sizes[min(k, last)], and the leftmost group at most
// that (unless the size means "no limit"). The groups nearest the right are
// kept; one further left must have the last size.
class GroupCheck {
 public:
  explicit GroupCheck(const std::string& sizes)
      : sizes_(sizes),
        kept_(std::min(sizes.size() - 1, std::size_t{kKept})) {}

  // A group that a separator ends.
  void Add(std::size_t digits) {
    const int size = static_cast<int>(std::min<std::size_t>(digits, 1000));
    if (count_ == 0) {
      first_ = size;
    } else if (kept_ > 0) {
      int& slot = recent_[(count_ - 1) % kept_];
      if (count_ > kept_ && slot != Last()) {
        placed_ = false;
      }
      slot = size;
    } else if (size != Last()) {
      placed_ = false;
    }
    ++count_;
  }

  // Whether the groups, with the final one of `digits`, are placed.
  [[nodiscard]] bool Placed(std::size_t digits) const {
    const int final_size =
        static_cast<int>(std::min<std::size_t>(digits, 1000));
    const std::size_t groups = count_;  // Before the final one.
    const std::size_t top = std::min(groups, sizes_.size() - 1);
    bool placed = placed_ && final_size == Expected(0);
    // The groups kept, newest first: k = 1, 2, ... from the right.
    for (std::size_t k = 1; k < groups && placed; ++k) {
      if (k > kept_) {
        break;  // Checked against the last size as it left.
      }
      placed = recent_[(groups - 1 - k) % kept_] == Expected(k);
    }
    const int limit = Grouping<char>::Size(sizes_[top]);
    if (limit > 0 && limit != std::numeric_limits<signed char>::max()) {
      placed = placed && (groups == 0 ? final_size : first_) <= limit;
    }
    return placed;
  }

 private:
  static constexpr std::size_t kKept = 64;

  [[nodiscard]] int Expected(std::size_t k) const {
    return Grouping<char>::Size(sizes_[std::min(k, sizes_.size() - 1)]);
  }
  [[nodiscard]] int Last() const { return Expected(sizes_.size() - 1); }

  const std::string& sizes_;
  std::size_t kept_;
  std::size_t count_ = 0;
  int first_ = 0;
  int recent_[kKept]{};
  bool placed_ = true;
};

// What a reading under a grouping locale found: as Read's, and whether a
// separator stood where no group had begun (which fails, storing 0, as
// `>> long` fails), or the groups are not where the locale puts them
// (which fails, keeping the number read).
struct GroupedReading {
  Reading reading;
  bool misplaced = false;
};

// Whether an octal number's leading "0" counts as a digit of its group, as
// libc++'s num_put writes it ("0,361,100") and its num_get reads it;
// libstdc++'s writes and reads "0361,100".
#if defined(_LIBCPP_VERSION)
constexpr bool kOctalZeroGroups = true;
#else
constexpr bool kOctalZeroGroups = false;
#endif

// Read under a grouping locale, as `>> long` reads there: the separator is
// taken between digits, after the first digit of a group (a decimal number's
// leading zeros count as digits, a "0x" does not).
template <typename CharT>
GroupedReading ReadGrouped(BufferSource<CharT>& in, Radix radix,
                           const Grouping<CharT>& grouping) {
  using Traits = std::char_traits<CharT>;
  const auto is_separator = [&grouping](typename Traits::int_type c) {
    return !BufferSource<CharT>::AtEnd(c) &&
           Traits::eq(Traits::to_char_type(c), grouping.separator);
  };
  GroupedReading result;
  auto c = in.peek();
  const bool negative = !is_separator(c) && c == '-';
  if (!is_separator(c) && (negative || c == '+')) {
    c = in.advance();
  }
  unsigned base = radix == Radix::kHex ? 16 : radix == Radix::kOctal ? 8 : 10;
  std::size_t group = 0;  // Digits since the last separator.
  bool zero = false;      // A leading "0" taken, which is a number.
  if (!is_separator(c) && c == '0') {
    zero = true;
    c = in.advance();
    if (radix != Radix::kOctal && !is_separator(c) && (c == 'x' || c == 'X')) {
      base = 16;
      zero = false;
      c = in.advance();
    } else {
      base = radix == Radix::kByPrefix ? 8 : base;
      group = base == 8 && !kOctalZeroGroups ? 0 : 1;
    }
  }
  GroupCheck check(grouping.sizes);
  bool grouped = false;
  std::uint64_t magnitude = 0;
  for (;;) {
    if (is_separator(c)) {
      if (group == 0) {
        result.reading.number = false;
        return result;  // The separator stays, as `>> long` leaves it.
      }
      check.Add(group);
      grouped = true;
      group = 0;
    } else {
      const unsigned digit = DigitValue(c, base);
      if (digit >= base) {
        break;
      }
      if (magnitude <= static_cast<std::uint64_t>(detail::kRange)) {
        magnitude = magnitude * base + digit;
      }
      ++group;
    }
    c = in.advance();
  }
  result.reading.number = zero || group != 0 || grouped;
  result.misplaced = grouped && !check.Placed(group);
  const auto size = static_cast<std::int64_t>(magnitude);
  result.reading.value = negative ? -size : size;
  return result;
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
    if (in.AtEnd(c) && (streamin.flags() & std::ios_base::skipws) != 0) {
      // The end while skipping white space: nothing is stored.
      state = std::ios_base::eofbit | std::ios_base::failbit;
    } else {
      const auto basefield = streamin.flags() & std::ios_base::basefield;
      const Radix radix = basefield == std::ios_base::hex   ? Radix::kHex
                          : basefield == std::ios_base::oct ? Radix::kOctal
                                                            : Radix::kByPrefix;
      const Grouping<CharT> grouping = Grouping<CharT>::Of(streamin.getloc());
      Reading reading;
      if (grouping.sizes.empty()) {
        reading = Read(in, radix);
      } else {
        const GroupedReading grouped = ReadGrouped(in, radix, grouping);
        reading = grouped.reading;
        if (grouped.misplaced) {
          state |= std::ios_base::failbit;
        }
      }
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
  const Reading reading = ReadText(in);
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
    case 2:
      reading = ReadBinary(in);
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
