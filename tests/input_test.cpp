// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

// Input: operator>> on narrow and wide streams, and from_chars, all under
// one reading rule: white space (streams only), sign, base by prefix, a
// number of any length, failure and the range.

#include <gtest/gtest.h>

#include <cctype>
#include <charconv>
#include <cstring>
#include <ios>
#include <istream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <system_error>
#include <utility>

#include "integer/INTEGER.h"
#include "integer/text.h"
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
  const char* typed;
  std::int32_t stored;
  bool raises;
  std::ios_base::iostate state;
  const char* rest;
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

template <typename CharT>
void CheckStreamRead(const ReadRow& row) {
  nan = false;
  std::basic_istringstream<CharT> in(
      std::basic_string<CharT>(row.typed, row.typed + std::strlen(row.typed)));
  Integer value(7);
  in >> value;
  EXPECT_EQ(value.value(), row.stored);
  EXPECT_EQ(nan, row.raises);
  EXPECT_EQ(in.rdstate(), row.state);
  const std::string rest(row.rest);
  EXPECT_EQ(Rest(in), std::basic_string<CharT>(rest.begin(), rest.end()));
}

TEST_F(InputTest, StreamsFollowTheReadingRule) {
  for (const ReadRow& row : kReadRows) {
    SCOPED_TRACE(::testing::Message() << '"' << row.typed << '"');
    {
      SCOPED_TRACE("istream");
      CheckStreamRead<char>(row);
    }
    {
      SCOPED_TRACE("wistream");
      CheckStreamRead<wchar_t>(row);
    }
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

TEST_F(InputTest, TheStreamsBaseIsIgnoredAndKept) {
  std::istringstream in("10 0x10 010");
  in >> std::hex;
  Integer ten;
  Integer sixteen;
  Integer eight;
  in >> ten >> sixteen >> eight;
  EXPECT_EQ(ten.value(), 10);
  EXPECT_EQ(sixteen.value(), 16);
  EXPECT_EQ(eight.value(), 8);
  EXPECT_EQ(in.flags() & std::ios_base::basefield, std::ios_base::hex);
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
