// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

// Input: operator>> on narrow and wide streams, and from_chars, all under
// one reading rule: white space (streams only), sign, base by prefix, a
// number of any length, failure and the range.

#include <gtest/gtest.h>

#include <cctype>
#include <charconv>
#include <climits>
#include <cstdint>
#include <ios>
#include <istream>
#include <iterator>
#include <locale>
#include <random>
#include <span>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "checked/integer.h"
#include "checked/text.h"
#include "test_support.h"

namespace checked::testing {
namespace {

using InputTest = IntegerTest;

constexpr auto kGood = std::ios_base::goodbit;
constexpr auto kFail = std::ios_base::failbit;
constexpr auto kEof = std::ios_base::eofbit;

template <typename CharT>
std::basic_string<CharT> Rest(std::basic_istream<CharT>& in) {
  in.clear();
  return {std::istreambuf_iterator<CharT>(in),
          std::istreambuf_iterator<CharT>()};
}

// Each row reads one Integer that held 7 from a stream holding `typed`.
struct ReadRow {
  std::string_view typed;
  std::int32_t stored;
  bool raises;
  std::ios_base::iostate state;
  std::string_view rest;
};

const ReadRow kReadRows[] = {
    // Decimal, sign and white space.
    {"  42\n", 42, false, kGood, "\n"},
    {"-17", -17, false, kEof, ""},
    {"+5 ", 5, false, kGood, " "},
    {"  +25\n", 25, false, kGood, "\n"},
    {"\t\v\f\r\n 9 ", 9, false, kGood, " "},
    {"12abc", 12, false, kGood, "abc"},
    {"42\r\n", 42, false, kGood, "\r\n"},
    // Octal and hexadecimal by prefix.
    {"010", 8, false, kEof, ""},
    {"-010 ", -8, false, kGood, " "},
    {"0x1F", 31, false, kEof, ""},
    {"0X1f ", 31, false, kGood, " "},
    {"-0x10\n", -16, false, kGood, "\n"},
    {"0x3B9ACA00", 1'000'000'000, false, kEof, ""},
    {"0x3B9ACA01", 1, true, kEof, ""},
    {"0x1g", 1, false, kGood, "g"},
    {"0778", 63, false, kGood, "8"},
    // A lone 0 is a number; the next character stays.
    {"0", 0, false, kEof, ""},
    {"08", 0, false, kGood, "8"},
    {"0 1", 0, false, kGood, " 1"},
    {"0y", 0, false, kGood, "y"},
    {"00x1", 0, false, kGood, "x1"},
    // No number: fails and stores 0.
    {"abc", 0, false, kFail, "abc"},
    {"- 5", 0, false, kFail, " 5"},
    {"+-5", 0, false, kFail, "-5"},
    {"-", 0, false, kFail | kEof, ""},
    {"0x", 0, false, kFail | kEof, ""},
    {"0xg", 0, false, kFail, "g"},
    {".5", 0, false, kFail, ".5"},
    // A NUL is no white space.
    {std::string_view("\0 12", 4), 0, false, kFail,
     std::string_view("\0 12", 4)},
    // Input that ends first stores nothing.
    {"", 7, false, kFail | kEof, ""},
    {" \n\t\n", 7, false, kFail | kEof, ""},
    // The range rule, inclusive at both ends.
    {"1000000000", 1'000'000'000, false, kEof, ""},
    {"-1000000000 ", -1'000'000'000, false, kGood, " "},
    {"1000000001 ", 1, true, kGood, " "},
    {"-1000000001 ", 1, true, kGood, " "},
    {"2147483647 ", 1, true, kGood, " "},
    {"-2147483648 ", 1, true, kGood, " "},
    {"2147483648 ", 1, true, kGood, " "},
    {"4294967296 ", 1, true, kGood, " "},
    {"9223372036854775807 ", 1, true, kGood, " "},
    // 1,000,000,000 so far, then more digits.
    {"10000000000 ", 1, true, kGood, " "},
    {"0x3B9ACA000 ", 1, true, kGood, " "},
    // Past 2^64, where a wrapping magnitude would come back small.
    {"18446744073709551616 ", 1, true, kGood, " "},
    {"18446744073709551623 ", 1, true, kGood, " "},
    {"-18446744073709551621 ", 1, true, kGood, " "},
    {"0x10000000000000005 ", 1, true, kGood, " "},
    // Too long for any built-in type: every digit is taken, stream stays
    // good.
    {"9223372036854775808 5", 1, true, kGood, " 5"},
    {"-99999999999999999999999999999999 5", 1, true, kGood, " 5"},
    {"0xFFFFFFFFFFFFFFFFFFFFFFFF\n", 1, true, kGood, "\n"},
    {"07777777777777777777777777777", 1, true, kEof, ""},
};

// Reads `row` from a stream set to `basefield`.
template <typename CharT>
void CheckStreamRead(const ReadRow& row, std::ios_base::fmtflags basefield) {
  nan = false;
  std::basic_istringstream<CharT> in(
      std::basic_string<CharT>(row.typed.begin(), row.typed.end()));
  in.setf(basefield, std::ios_base::basefield);
  Integer value(7);
  in >> value;
  EXPECT_EQ(value.value(), row.stored);
  EXPECT_EQ(nan, row.raises);
  EXPECT_EQ(in.rdstate(), row.state);
  EXPECT_EQ(in.flags() & std::ios_base::basefield, basefield);
  EXPECT_EQ(Rest(in),
            std::basic_string<CharT>(row.rest.begin(), row.rest.end()));
}

template <typename CharT>
void CheckStreamReads(std::span<const ReadRow> rows,
                      std::ios_base::fmtflags basefield) {
  for (const ReadRow& row : rows) {
    SCOPED_TRACE(::testing::Message()
                 << (sizeof(CharT) == 1 ? "istream" : "wistream") << ", \""
                 << row.typed << '"');
    CheckStreamRead<CharT>(row, basefield);
  }
}

// std::dec, the default, cannot be told from no base at all; both follow
// the prefix.
TEST_F(InputTest, StreamsFollowTheReadingRule) {
  for (const auto basefield : {std::ios_base::dec, std::ios_base::fmtflags{},
                               std::ios_base::hex | std::ios_base::oct}) {
    SCOPED_TRACE(::testing::Message() << "basefield " << basefield);
    CheckStreamReads<char>(kReadRows, basefield);
    CheckStreamReads<wchar_t>(kReadRows, basefield);
  }
}

// After std::hex or std::oct, as `>> long` reads: that base's digits, the
// sign first, and with hex an optional "0x".
const ReadRow kHexRows[] = {
    {"ff", 255, false, kEof, ""},
    {"FF ", 255, false, kGood, " "},
    {"0xff", 255, false, kEof, ""},
    {"0X1F\n", 31, false, kGood, "\n"},
    {"-0x1f", -31, false, kEof, ""},
    {"+ff", 255, false, kEof, ""},
    {"-ff ", -255, false, kGood, " "},
    {"  10", 16, false, kEof, ""},
    {"0", 0, false, kEof, ""},
    {"00x1", 0, false, kGood, "x1"},
    {"0x0x1", 0, false, kGood, "x1"},
    {"1fg", 31, false, kGood, "g"},
    {"3b9aca00", 1'000'000'000, false, kEof, ""},
    {"-3B9ACA00", -1'000'000'000, false, kEof, ""},
    {"3b9aca01 ", 1, true, kGood, " "},
    {"ffffffff ", 1, true, kGood, " "},
    {"fffffffffffffffffffff ", 1, true, kGood, " "},
    {"0x", 0, false, kFail | kEof, ""},
    {"-0x", 0, false, kFail | kEof, ""},
    {"0xx", 0, false, kFail, "x"},
    {"0xg", 0, false, kFail, "g"},
    {"x1", 0, false, kFail, "x1"},
    {"g", 0, false, kFail, "g"},
    {"- ff", 0, false, kFail, " ff"},
    {"", 7, false, kFail | kEof, ""},
};

const ReadRow kOctalRows[] = {
    {"777", 511, false, kEof, ""},
    {"0777 ", 511, false, kGood, " "},
    {"-17", -15, false, kEof, ""},
    {"+17", 15, false, kEof, ""},
    {"7778", 511, false, kGood, "8"},
    {"0x1f", 0, false, kGood, "x1f"},
    {"08", 0, false, kGood, "8"},
    {"7346545000", 1'000'000'000, false, kEof, ""},
    {"-7346545000", -1'000'000'000, false, kEof, ""},
    {"7346545001 ", 1, true, kGood, " "},
    {"77777777777777777777777 ", 1, true, kGood, " "},
    {"8", 0, false, kFail, "8"},
    {"-", 0, false, kFail | kEof, ""},
    {"a", 0, false, kFail, "a"},
};

TEST_F(InputTest, StreamsReadInTheirHexOrOctalBase) {
  CheckStreamReads<char>(kHexRows, std::ios_base::hex);
  CheckStreamReads<wchar_t>(kHexRows, std::ios_base::hex);
  CheckStreamReads<char>(kOctalRows, std::ios_base::oct);
  CheckStreamReads<wchar_t>(kOctalRows, std::ios_base::oct);
}

// A wide character is read whole: one whose low byte is a digit, a sign or
// an 'x' is none of these.
TEST_F(InputTest, AWideCharacterIsNoDigitByItsLowByte) {
  struct Row {
    const wchar_t* typed;
    std::int32_t stored;
    bool fails;
    const wchar_t* rest;
  };
  const Row rows[] = {
      {L"\u0131", 0, true, L"\u0131"},    // '1'
      {L"\u0130", 0, true, L"\u0130"},    // '0'
      {L"\u012d5", 0, true, L"\u012d5"},  // '-'
      {L"\U00010031", 0, true, L"\U00010031"},
      {L"7\u0131", 7, false, L"\u0131"},
      {L"0\u0178f", 0, false, L"\u0178f"},  // 'x'
      {L"f\u0131", 15, false, L"\u0131"},
  };
  for (const Row& row : rows) {
    for (const auto basefield : {std::ios_base::dec, std::ios_base::hex}) {
      SCOPED_TRACE(::testing::Message()
                   << "character " << std::hex
                   << static_cast<std::uint32_t>(row.typed[0]) << ", basefield "
                   << basefield);
      if (row.typed[0] == L'f' && basefield != std::ios_base::hex) {
        continue;
      }
      std::wistringstream in(row.typed);
      in.setf(basefield, std::ios_base::basefield);
      Integer value(7);
      in >> value;
      EXPECT_EQ(value.value(), row.stored);
      EXPECT_EQ(in.fail(), row.fails);
      EXPECT_EQ(Rest(in), row.rest);
    }
  }
}

// Writes every property operand with operator<< under `format` and
// `locale`, narrow and wide, and expects operator>> under the same to read
// it back whole.
void ExpectReadsBack(std::ios_base::fmtflags format,
                     const std::locale& locale) {
  for (const std::int32_t number : PropertyOperands()) {
    SCOPED_TRACE(::testing::Message()
                 << number << " under " << std::hex << format);
    std::ostringstream out;
    std::wostringstream wide_out;
    out.imbue(locale);
    wide_out.imbue(locale);
    out.flags(format);
    wide_out.flags(format);
    out << Integer(number);
    wide_out << Integer(number);
    std::istringstream in(out.str());
    std::wistringstream wide_in(wide_out.str());
    in.imbue(locale);
    wide_in.imbue(locale);
    in.flags(format);
    wide_in.flags(format);
    Integer read(7);
    Integer wide_read(7);
    in >> read;
    wide_in >> wide_read;
    EXPECT_EQ(read.value(), number) << out.str();
    EXPECT_EQ(wide_read.value(), number);
    EXPECT_EQ(in.rdstate(), kEof);
    EXPECT_EQ(wide_in.rdstate(), kEof);
    EXPECT_FALSE(nan);
  }
}

// What operator<< writes in hexadecimal or octal, under any of the flags
// that change it, reads back as the same number, the limits and negatives
// included, on narrow and wide streams.
TEST_F(InputTest, WhatStreamsWriteInABaseReadsBack) {
  const std::ios_base::fmtflags formats[] = {
      std::ios_base::hex,
      std::ios_base::hex | std::ios_base::showbase,
      std::ios_base::hex | std::ios_base::showbase | std::ios_base::uppercase,
      std::ios_base::oct,
      std::ios_base::oct | std::ios_base::showbase,
      std::ios_base::dec | std::ios_base::showpos,
  };
  for (const std::ios_base::fmtflags format : formats) {
    ExpectReadsBack(format, std::locale());
  }
}

// What operator<< writes under a locale that groups digits reads back, in
// every base, narrow and wide.
TEST_F(InputTest, WhatStreamsWriteUnderAGroupingLocaleReadsBack) {
  const std::locale grouping = GroupingLocale();
  const std::ios_base::fmtflags formats[] = {
      std::ios_base::dec,
      std::ios_base::dec | std::ios_base::showpos,
      std::ios_base::hex,
      std::ios_base::hex | std::ios_base::showbase,
      std::ios_base::hex | std::ios_base::showbase | std::ios_base::uppercase,
      std::ios_base::oct,
      std::ios_base::oct | std::ios_base::showbase,
  };
  for (const std::ios_base::fmtflags format : formats) {
    ExpectReadsBack(format, grouping);
  }
}

// Under a locale that groups by three with ',', as `>> long` reads: the
// separators between digits, a group out of place failing the stream but
// keeping the number, a separator where no group has begun failing it with
// 0; then the range rule.
const ReadRow kGroupedRows[] = {
    {"1,000,000,000", 1'000'000'000, false, kEof, ""},
    {"1,000,000,001", 1, true, kEof, ""},
    {"-1,000,000,001 ", 1, true, kGood, " "},
    {"1,193,046 ", 1'193'046, false, kGood, " "},
    {"-1,234\n", -1'234, false, kGood, "\n"},
    {"+999", 999, false, kEof, ""},
    {"1234567", 1'234'567, false, kEof, ""},
    {"1,234x", 1'234, false, kGood, "x"},
    {"0x1e,240", 123'456, false, kEof, ""},
    {"0x3b9a,ca01 ", 1, true, kFail, " "},
    {"12,34", 1'234, false, kFail | kEof, ""},
    {"1234,567", 1'234'567, false, kFail | kEof, ""},
    {"1,234,", 1'234, false, kFail | kEof, ""},
    {"1,23,456", 123'456, false, kFail | kEof, ""},
    {",123", 0, false, kFail, ",123"},
    {"1,,234", 0, false, kFail, ",234"},
    {"-,5", 0, false, kFail, ",5"},
    {"0x,1", 0, false, kFail, ",1"},
    {"1,000,000,000,000,000,000,000 ", 1, true, kGood, " "},
    {"", 7, false, kFail | kEof, ""},
};

template <typename CharT>
void CheckGroupedRead(const ReadRow& row, const std::locale& grouping) {
  nan = false;
  std::basic_istringstream<CharT> in(
      std::basic_string<CharT>(row.typed.begin(), row.typed.end()));
  in.imbue(grouping);
  Integer value(7);
  in >> value;
  EXPECT_EQ(value.value(), row.stored);
  EXPECT_EQ(nan, row.raises);
  EXPECT_EQ(in.rdstate(), row.state);
  EXPECT_EQ(Rest(in),
            std::basic_string<CharT>(row.rest.begin(), row.rest.end()));
#if defined(__GLIBCXX__)
  // libstdc++'s `>> long` (whose base by prefix is no basefield) takes the
  // same characters, with the same state, where it holds the number.
  if (!row.raises) {
    std::basic_istringstream<CharT> as_long(
        std::basic_string<CharT>(row.typed.begin(), row.typed.end()));
    as_long.imbue(grouping);
    as_long.unsetf(std::ios_base::basefield);
    long number = 7;
    as_long >> number;
    EXPECT_EQ(number, row.stored);
    EXPECT_EQ(as_long.rdstate(), row.state);
    EXPECT_EQ(Rest(as_long),
              std::basic_string<CharT>(row.rest.begin(), row.rest.end()));
  }
#endif
}

TEST_F(InputTest, StreamsReadGroupedDigitsAsLongDoes) {
  const std::locale grouping = GroupingLocale();
  for (const ReadRow& row : kGroupedRows) {
    SCOPED_TRACE(::testing::Message() << '"' << row.typed << '"');
    {
      SCOPED_TRACE("istream");
      CheckGroupedRead<char>(row, grouping);
    }
    {
      SCOPED_TRACE("wistream");
      CheckGroupedRead<wchar_t>(row, grouping);
    }
  }
}

// Without skipws no white space is skipped, so the end of input is text
// that begins no number: it fails the read and stores 0, as `>> long` does.
// A stream already at its end stores nothing.
TEST_F(InputTest, WithoutSkipwsTheEndOfInputStoresZero) {
  for (const char* typed : {"", "5"}) {
    SCOPED_TRACE(::testing::Message() << '"' << typed << '"');
    std::istringstream in(typed);
    std::wistringstream wide_in(Widen(typed));
    std::istringstream as_long(typed);
    in >> std::noskipws;
    wide_in >> std::noskipws;
    as_long >> std::noskipws;
    Integer value(7);
    Integer wide_value(7);
    long number = 7;
    if (*typed != '\0') {
      in >> value;
      wide_in >> wide_value;
      as_long >> number;
      EXPECT_EQ(value.value(), 5);
      EXPECT_EQ(in.rdstate(), kEof);
    }
    in >> value;
    wide_in >> wide_value;
    as_long >> number;
    const std::int32_t stored = *typed == '\0' ? 0 : 5;
    EXPECT_EQ(value.value(), stored);
    EXPECT_EQ(wide_value.value(), stored);
    EXPECT_EQ(number, stored);
    EXPECT_EQ(in.rdstate(), kFail | kEof);
    EXPECT_EQ(wide_in.rdstate(), kFail | kEof);
    EXPECT_EQ(as_long.rdstate(), kFail | kEof);
    EXPECT_FALSE(nan);
  }
}

// from_chars reads as the streams do, except that it skips no white space
// and, where no number begins, leaves the value as it was and `ptr` at
// `first`.
TEST_F(InputTest, FromCharsFollowsTheReadingRuleWithoutWhiteSpace) {
  for (const ReadRow& row : kReadRows) {
    SCOPED_TRACE(::testing::Message() << '"' << row.typed << '"');
    nan = false;
    const std::string typed(row.typed);
    Integer value(7);
    const std::from_chars_result end =
        from_chars(typed.data(), typed.data() + typed.size(), value);
    const bool number = (row.state & kFail) == 0 &&
                        std::isspace(static_cast<unsigned char>(typed[0])) == 0;
    if (number) {
      EXPECT_EQ(end.ec, std::errc());
      EXPECT_EQ(std::string(end.ptr, typed.data() + typed.size()), row.rest);
      EXPECT_EQ(value.value(), row.stored);
      EXPECT_EQ(nan, row.raises);
    } else {
      EXPECT_EQ(end.ec, std::errc::invalid_argument);
      EXPECT_EQ(end.ptr, typed.data());
      EXPECT_EQ(value.value(), 7);
      EXPECT_FALSE(nan);
    }
  }
}

// from_chars with a base reads as std::from_chars does, then the range rule:
// a number beyond it, however long, is a NaN result with every digit taken.
// Each row gives how many characters are taken, 0 for no number.
TEST_F(InputTest, FromCharsInABaseReadsAsTheStandardDoes) {
  struct Row {
    std::string_view typed;
    int base;
    std::size_t taken;
    Outcome expected;
  };
  const Row rows[] = {
      {"ff", 16, 2, 255},
      {"FF", 16, 2, 255},
      {"-ff", 16, 3, -255},
      {"zz", 36, 2, 1'295},
      {"Zz!", 36, 2, 1'295},
      {"0x10", 16, 1, 0},
      {"0b1", 2, 1, 0},
      {"-0", 10, 2, 0},
      {"101012", 2, 5, 21},
      {"1a", 10, 1, 1},
      {"778", 8, 2, 63},
      {"0000000000000000000000000000042", 10, 31, 42},
      {"1000000000", 10, 10, 1'000'000'000},
      {"-1000000000", 10, 11, -1'000'000'000},
      {"3b9aca00", 16, 8, 1'000'000'000},
      {"7346545000", 8, 10, 1'000'000'000},
      {"gjdgxs", 36, 6, 1'000'000'000},
      {"-111011100110101100101000000000", 2, 31, -1'000'000'000},
      // Beyond the range, of any length.
      {"1000000001", 10, 10, kNanResult},
      {"-1000000001", 10, 11, kNanResult},
      {"3B9ACA01", 16, 8, kNanResult},
      {"7346545001", 8, 10, kNanResult},
      {"gjdgxt", 36, 6, kNanResult},
      {"111011100110101100101000000001", 2, 30, kNanResult},
      {"12345678901234567890", 10, 20, kNanResult},
      {"-12345678901234567890 ", 10, 21, kNanResult},
      {"ffffffffffffffffffffffffffff", 16, 28, kNanResult},
      // No number: no sign but '-', no white space, a digit of the base.
      {"+5", 10, 0, {}},
      {"-", 10, 0, {}},
      {"", 10, 0, {}},
      {"--5", 10, 0, {}},
      {"- 5", 10, 0, {}},
      {" 5", 10, 0, {}},
      {"\t5", 16, 0, {}},
      {"9", 8, 0, {}},
      {"g", 16, 0, {}},
      {"x10", 16, 0, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message()
                 << '"' << row.typed << "\" in base " << row.base);
    const char* const first = row.typed.data();
    nan = false;
    Integer value(7);
    const std::from_chars_result end =
        from_chars(first, first + row.typed.size(), value, row.base);
    EXPECT_EQ(end.ptr, first + row.taken);
    if (row.taken == 0) {
      EXPECT_EQ(end.ec, std::errc::invalid_argument);
      EXPECT_EQ(value.value(), 7);
      EXPECT_FALSE(nan);
    } else {
      EXPECT_EQ(end.ec, std::errc());
      ExpectOutcome(value, row.expected);
    }
  }
}

// What std::from_chars reads into a long long at `first`, by the prefix rule
// when `base` is 0, as from_chars should read it: the end of the number, and
// its value, or nullopt for a NaN result; `first` and 0 for no number.
struct Standard {
  const char* end;
  Outcome value;
};
Standard StandardRead(const char* first, const char* last, int base) {
  const char* at = first;
  bool negative = false;
  if (base == 0) {
    negative = at != last && *at == '-';
    if (at != last && (*at == '-' || *at == '+')) {
      ++at;
    }
    base = 10;
    if (at != last && *at == '0') {
      base = 8;
      ++at;  // The 0 alone is a number.
      if (at != last && (*at == 'x' || *at == 'X')) {
        base = 16;
        ++at;
      }
    }
  }
  long long number = 0;
  const std::from_chars_result read =
      at != last && *at == '-' && at != first
          ? std::from_chars_result{at, std::errc::invalid_argument}
          : std::from_chars(at, last, number, base);
  if (read.ec == std::errc::invalid_argument) {
    if (base == 8 && at != first && at[-1] == '0') {
      return {at, 0};
    }
    return {first, 0};
  }
  if (read.ec != std::errc() || number < -1'000'000'000 ||
      number > 1'000'000'000) {
    return {read.ptr, kNanResult};
  }
  return {read.ptr, static_cast<std::int32_t>(negative ? -number : number)};
}

// Random text of digits, of binary digits, and of letters and the characters
// next to them in the code table, at the end of the input and with more
// after it (from_chars reads eight characters at a time where eight are
// left, and in base 2 as long as eight are digits), in the prefix rule
// and in bases 2, 8, 10, 16 and 36, against std::from_chars.
TEST_F(InputTest, FromCharsAgreesWithTheStandardOnRandomText) {
  static constexpr char kAlphabet[] =
      "0123456789abcdefxABCDEFX/:@G`g[{-+ \x80\xb0\xb1\xb9\xc1\xe1\xff\0\x10";
  const std::string_view alphabet(kAlphabet, sizeof kAlphabet - 1);
  std::mt19937 random(20261222);
  std::uniform_int_distribution<std::size_t> length(0, 40);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<std::size_t> digits_only(0, 9);
  std::uniform_int_distribution<std::size_t> binary_only(0, 1);
  for (int i = 0; i < 30'000; ++i) {
    std::string text;
    const std::size_t size = length(random);
    const int kind = i % 3;  // Digits, binary digits, anything.
    while (text.size() < size) {
      text += alphabet[kind == 0   ? digits_only(random)
                       : kind == 1 ? binary_only(random)
                                   : pick(random)];
    }
    const std::size_t typed = text.size();
    if ((i / 3) % 3 != 0) {
      text += "  +12345678";
    }
    const char* const first = text.data();
    const char* const last = first + text.size();
    for (const int base : {0, 2, 8, 10, 16, 36}) {
      SCOPED_TRACE(::testing::Message() << '"' << text << "\" (" << typed
                                        << " typed) in base " << base);
      const Standard expected = StandardRead(first, last, base);
      nan = false;
      Integer value(7);
      const std::from_chars_result end =
          base == 0 ? from_chars(first, last, value)
                    : from_chars(first, last, value, base);
      ASSERT_EQ(end.ptr, expected.end);
      if (end.ptr == first) {
        ASSERT_EQ(end.ec, std::errc::invalid_argument);
        ASSERT_EQ(value.value(), 7);
        ASSERT_FALSE(nan);
      } else {
        ASSERT_EQ(end.ec, std::errc());
        if (expected.value) {
          ASSERT_EQ(value.value(), *expected.value);
          ASSERT_FALSE(nan);
        } else {
          ASSERT_EQ(value.value(), 1);
          ASSERT_TRUE(nan);
        }
      }
    }
  }
}

// std::from_chars leaves a base outside 2..36 undefined; here it is no
// number.
TEST_F(InputTest, FromCharsRefusesABaseOutside2To36) {
  const std::string_view typed = "10";
  for (const int base : {0, 1, 37, -10, 1 << 30, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(::testing::Message() << "base " << base);
    Integer value(7);
    const std::from_chars_result end =
        from_chars(typed.data(), typed.data() + typed.size(), value, base);
    EXPECT_EQ(end.ec, std::errc::invalid_argument);
    EXPECT_EQ(end.ptr, typed.data());
    EXPECT_EQ(value.value(), 7);
    EXPECT_FALSE(nan);
  }
}

// Every base's to_chars reads back through from_chars in the same base.
TEST_F(InputTest, ToCharsReadsBackThroughFromCharsInTheSameBase) {
  for (int base = 2; base <= 36; ++base) {
    for (const std::int32_t number : PropertyOperands()) {
      SCOPED_TRACE(::testing::Message() << number << " in base " << base);
      char text[40];
      const std::to_chars_result written =
          to_chars(text, text + sizeof text, Integer(number), base);
      ASSERT_EQ(written.ec, std::errc());
      Integer read(7);
      const std::from_chars_result end =
          from_chars(text, written.ptr, read, base);
      EXPECT_EQ(end.ec, std::errc());
      EXPECT_EQ(end.ptr, written.ptr);
      ExpectOutcome(read, number);
    }
  }
}

TEST_F(InputTest, FromCharsStopsAtLast) {
  const char text[] = "12345";
  Integer value;
  const std::from_chars_result end = from_chars(text, text + 3, value);
  EXPECT_EQ(end.ec, std::errc());
  EXPECT_EQ(end.ptr, text + 3);
  EXPECT_EQ(value.value(), 123);
}

TEST_F(InputTest, AFailedStreamStaysFailedAndStoresNothing) {
  std::istringstream in("abc 5");
  Integer first(7);
  Integer second(12);
  in >> first >> second;
  EXPECT_EQ(first.value(), 0);
  EXPECT_EQ(second.value(), 12);
  EXPECT_FALSE(nan);
  EXPECT_TRUE(in.fail());
}

TEST_F(InputTest, AStreamAtEndAfterANumberStoresNothingMore) {
  std::istringstream in("5");
  Integer first;
  Integer second(12);
  in >> first >> second;
  EXPECT_EQ(first.value(), 5);
  EXPECT_EQ(second.value(), 12);
  EXPECT_TRUE(in.fail());
}

TEST_F(InputTest, AnOutOfRangeNumberLeavesTheStreamGoodForTheNext) {
  std::istringstream in("2000000000 3\n");
  Integer a;
  Integer b;
  in >> a;
  ExpectOutcome(a, kNanResult);
  in >> b;
  ExpectOutcome(b, 3);
  EXPECT_TRUE(in.good());
}

TEST_F(InputTest, ReadingNeverLowersTheFlag) {
  std::istringstream in("5");
  Integer value;
  nan = true;
  in >> value;
  EXPECT_EQ(value.value(), 5);
  EXPECT_TRUE(nan);
}

TEST_F(InputTest, WithoutSkipwsWhiteSpaceIsNoNumber) {
  std::istringstream in(" 5");
  in >> std::noskipws;
  Integer value(7);
  in >> value;
  EXPECT_EQ(value.value(), 0);
  EXPECT_TRUE(in.fail());
}

// Hands out `text`, then throws where a stream buffer would read on.
class ThrowingBuffer : public std::streambuf {
 public:
  explicit ThrowingBuffer(std::string text) : text_(std::move(text)) {
    setg(text_.data(), text_.data(), text_.data() + text_.size());
  }

 protected:
  int_type underflow() override { throw std::runtime_error("device lost"); }

 private:
  std::string text_;
};

// Wherever the buffer throws, white space included, the stream becomes bad,
// the value is kept, and the exception goes on only when badbit asks for it.
TEST_F(InputTest, AThrowingBufferMakesTheStreamBad) {
  for (const char* text : {"", "  \n", "-", "0x", "12"}) {
    SCOPED_TRACE(::testing::Message() << "throws after \"" << text << '"');
    ThrowingBuffer buffer(text);
    std::istream in(&buffer);
    Integer value(7);
    in >> value;
    EXPECT_TRUE(in.bad());
    EXPECT_EQ(value.value(), 7);

    ThrowingBuffer rethrowing(text);
    std::istream asking(&rethrowing);
    asking.exceptions(std::ios_base::badbit);
    EXPECT_THROW(asking >> value, std::runtime_error);
    EXPECT_TRUE(asking.bad());
    EXPECT_EQ(value.value(), 7);
  }
}

// Counts flushes, to see that the tied stream is flushed before a read.
class FlushCounter : public std::stringbuf {
 public:
  int flushes = 0;

 protected:
  int sync() override {
    ++flushes;
    return 0;
  }
};

TEST_F(InputTest, FlushesTheTiedStreamFirst) {
  FlushCounter prompt_buffer;
  std::ostream prompt(&prompt_buffer);
  std::istringstream in("3");
  in.tie(&prompt);
  prompt << "Input: ";
  Integer value;
  in >> value;
  EXPECT_EQ(prompt_buffer.flushes, 1);
}

}  // namespace
}  // namespace checked::testing
