// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

// Output: operator<< on narrow and wide streams, to_chars and to_string. Each
// writes "NAN" while the flag is raised, else the value, and lowers the flag
// every time.

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <ios>
#include <iterator>
#include <locale>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <system_error>

#include "checked/integer.h"
#include "checked/text.h"
#include "test_support.h"

namespace checked::testing {
namespace {

using OutputTest = IntegerTest;

// The value is inserted as a signed 32-bit number under whatever format the
// stream is set to; "NAN" is text under every format.
TEST_F(OutputTest, StreamsWriteTheValueInTheirFormat) {
  struct Row {
    std::ios_base::fmtflags flags;
    long held;
    const char* printed;
  };
  const auto dec = std::ios_base::dec;
  const auto hex = std::ios_base::hex;
  const auto oct = std::ios_base::oct;
  const Row rows[] = {
      {dec, 0, "0"},
      {dec, 7, "7"},
      {dec, -4, "-4"},
      {dec, 1'000'000'000, "1000000000"},
      {dec, -1'000'000'000, "-1000000000"},
      {hex, 255, "ff"},
      {oct, 255, "377"},
      {hex | std::ios_base::showbase, 255, "0xff"},
      {hex | std::ios_base::uppercase, 1'000'000'000, "3B9ACA00"},
      {dec | std::ios_base::showpos, 7, "+7"},
      // A negative number in a base is '-' and its magnitude, as to_chars
      // and std::format write it, not a bit pattern, so that it reads back.
      {hex, -1, "-1"},
      {oct, -8, "-10"},
      {hex, -1'000'000'000, "-3b9aca00"},
      {hex | std::ios_base::showbase, -255, "-0xff"},
      {hex | std::ios_base::showbase | std::ios_base::uppercase, -255, "-0XFF"},
      {oct | std::ios_base::showbase, -8, "-010"},
      {hex | oct, -8, "-8"},  // Neither base: decimal.
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message()
                 << row.held << " under " << std::hex << row.flags);
    std::ostringstream out;
    std::wostringstream wide;
    out.flags(row.flags);
    wide.flags(row.flags);
    out << Integer(row.held);
    wide << Integer(row.held);
    EXPECT_EQ(out.str(), row.printed);
    EXPECT_EQ(wide.str(), Widen(row.printed));
    EXPECT_EQ(out.flags(), row.flags);

    nan = true;
    out.str("");
    out << Integer(row.held);
    EXPECT_EQ(out.str(), "NAN");
    EXPECT_FALSE(nan);
    nan = true;
    wide.str(L"");
    wide << Integer(row.held);
    EXPECT_EQ(wide.str(), L"NAN");
    EXPECT_FALSE(nan);
  }
}

// A negative number in a base fills the stream's width as an int's decimal
// digits do: right by default, "internal" after the sign and base prefix.
TEST_F(OutputTest, ANegativeNumberInABaseFillsTheWidth) {
  struct Row {
    std::ios_base::fmtflags flags;
    const char* printed;
  };
  const auto hex = std::ios_base::hex | std::ios_base::showbase;
  const Row rows[] = {
      {hex, "***-0xff"},
      {hex | std::ios_base::left, "-0xff***"},
      {hex | std::ios_base::internal, "-0x***ff"},
      {std::ios_base::oct | std::ios_base::internal, "-****377"},
      {std::ios_base::dec | std::ios_base::internal, "-****255"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.printed);
    std::ostringstream out;
    std::wostringstream wide;
    for (std::ios_base* stream :
         std::initializer_list<std::ios_base*>{&out, &wide}) {
      stream->flags(row.flags);
      stream->width(8);
    }
    out.fill('*');
    wide.fill(L'*');
    out << Integer(-255) << '|';
    wide << Integer(-255) << L'|';
    EXPECT_EQ(out.str(), std::string(row.printed) + '|');
    EXPECT_EQ(wide.str(), Widen(row.printed) + L'|');
  }
}

// `body` padded to `width` with '*' as num_put pads a number: after it when
// left-adjusted, after the sign and a "0x" when internal, else before it.
std::string Padded(const std::string& body, std::streamsize width,
                   std::ios_base::fmtflags adjust) {
  const auto missing = static_cast<std::size_t>(
      std::max<std::streamsize>(width - std::ssize(body), 0));
  std::size_t split = 0;
  if (adjust == std::ios_base::left) {
    split = body.size();
  } else if (adjust == std::ios_base::internal) {
    split = body.starts_with("-0x") || body.starts_with("-0X") ? 3 : 1;
  }
  std::string padded(body, 0, split);
  padded.append(missing, '*');
  padded.append(body, split);
  return padded;
}

// Under a locale that groups digits, a negative number in any base is '-'
// and the text the stream writes for its magnitude, grouped and prefixed as
// that positive number is, then padded under every adjustment, narrow and
// wide.
TEST_F(OutputTest, ANegativeNumberIsGroupedAsAPositiveOne) {
  const std::locale grouping = GroupingLocale();
  const auto hex = std::ios_base::hex;
  const auto oct = std::ios_base::oct;
  const auto showbase = std::ios_base::showbase;
  const std::ios_base::fmtflags bases[] = {
      hex,
      hex | showbase,
      hex | showbase | std::ios_base::uppercase,
      oct,
      oct | showbase,
      std::ios_base::dec,
  };
  const std::ios_base::fmtflags adjustments[] = {
      {}, std::ios_base::left, std::ios_base::right, std::ios_base::internal};
  for (const std::ios_base::fmtflags base : bases) {
    for (const std::ios_base::fmtflags adjust : adjustments) {
      for (const std::streamsize width : {0, 16}) {
        for (const std::int32_t number : {7, 4'096, 123'456, 1'000'000'000}) {
          std::ostringstream positive;
          positive.imbue(grouping);
          positive.flags(base);
          positive << '-' << long{number};
          const std::string expected =
              Padded(positive.str(), width, adjust).append(1, '|');
          SCOPED_TRACE(::testing::Message()
                       << "-" << number << " under " << std::hex
                       << (base | adjust) << std::dec << ", width " << width
                       << ": " << expected);
          std::ostringstream out;
          std::wostringstream wide;
          out.imbue(grouping);
          wide.imbue(grouping);
          for (std::ios_base* stream :
               std::initializer_list<std::ios_base*>{&out, &wide}) {
            stream->flags(base | adjust);
            stream->width(width);
          }
          out.fill('*');
          wide.fill(L'*');
          out << Integer(-number) << '|';
          wide << Integer(-number) << L'|';
          EXPECT_EQ(out.str(), expected);
          EXPECT_EQ(wide.str(), Widen(expected));
        }
      }
    }
  }
}

TEST_F(OutputTest, ANanResultPrintsNanOnceThenOne) {
  const Integer failed(1'000'000'001);
  EXPECT_EQ(Print(failed), "NAN");
  EXPECT_FALSE(nan);
  EXPECT_EQ(Print(failed), "1");
}

// Text leaves the flag raised; the first Integer written reports it, the
// next one prints its own value.
TEST_F(OutputTest, OnlyTheFirstIntegerWrittenReportsTheNan) {
  const Integer twelve(12);
  const Integer four(4);
  nan = true;
  std::ostringstream out;
  out << "x: ";
  EXPECT_TRUE(nan);
  out << twelve << ' ' << four;
  EXPECT_EQ(out.str(), "x: NAN 4");
  EXPECT_FALSE(nan);
}

// Refuses every character, or throws, as a full disk or a lost device would.
class BrokenBuffer : public std::streambuf {
 public:
  explicit BrokenBuffer(bool throws) : throws_(throws) {}

 protected:
  int_type overflow(int_type /*c*/) override {
    if (throws_) {
      throw std::runtime_error("device lost");
    }
    return traits_type::eof();
  }

 private:
  bool throws_;
};

// The flag is lowered however the write ends: failed, or thrown out of by
// the stream's exception mask, or by the buffer itself.
TEST_F(OutputTest, TheFlagIsLoweredWhenTheWriteFailsOrThrows) {
  for (const bool throws : {false, true}) {
    for (const bool raised : {false, true}) {
      for (const bool mask : {false, true}) {
        SCOPED_TRACE(::testing::Message()
                     << (throws ? "throwing" : "refusing") << " buffer, flag "
                     << (raised ? "raised" : "lowered")
                     << (mask ? ", badbit exceptions" : ""));
        BrokenBuffer buffer(throws);
        std::ostream out(&buffer);
        if (mask) {
          out.exceptions(std::ios_base::badbit);
        }
        nan = raised;
        if (mask) {
          EXPECT_ANY_THROW(out << Integer(3));
        } else {
          out << Integer(3);
        }
        EXPECT_TRUE(out.bad());
        EXPECT_FALSE(nan);
        EXPECT_EQ(Print(Integer(4)), "4");
      }
    }
  }
}

TEST_F(OutputTest, ToCharsAndToStringFollowTheDisplayRule) {
  struct Row {
    long held;
    int base;
    bool raised;
    const char* text;
  };
  const Row rows[] = {
      {0, 10, false, "0"},
      {-4, 10, false, "-4"},
      {1'000'000'000, 10, false, "1000000000"},
      {-1'000'000'000, 10, false, "-1000000000"},
      {255, 16, false, "ff"},
      {-255, 16, false, "-ff"},
      {8, 8, false, "10"},
      {5, 2, false, "101"},
      {35, 36, false, "z"},
      {12, 10, true, "NAN"},
      {-1'000'000'000, 16, true, "NAN"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.held << " in base " << row.base
                                      << (row.raised ? ", flag raised" : ""));
    char text[16];
    nan = row.raised;
    const std::to_chars_result end =
        to_chars(text, text + sizeof text, Integer(row.held), row.base);
    EXPECT_EQ(end.ec, std::errc());
    EXPECT_EQ(std::string(text, end.ptr), row.text);
    EXPECT_FALSE(nan);
    if (row.base == 10) {
      nan = row.raised;
      EXPECT_EQ(to_string(Integer(row.held)), row.text);
      EXPECT_FALSE(nan);
    }
  }
}

// Too little room: value_too_large with `ptr == last`, the flag lowered all
// the same, as a failed stream write lowers it.
TEST_F(OutputTest, ToCharsIntoTooLittleRoom) {
  for (const bool raised : {false, true}) {
    SCOPED_TRACE(raised ? "flag raised" : "flag lowered");
    char text[2];
    nan = raised;
    const std::to_chars_result end =
        to_chars(text, text + sizeof text, Integer(-100));
    EXPECT_EQ(end.ec, std::errc::value_too_large);
    EXPECT_EQ(end.ptr, text + sizeof text);
    EXPECT_FALSE(nan);
  }
  char exact[3];
  nan = true;
  const std::to_chars_result end =
      to_chars(exact, exact + sizeof exact, Integer(7));
  EXPECT_EQ(end.ec, std::errc());
  EXPECT_EQ(std::string(exact, end.ptr), "NAN");
}

// A base std::to_chars does not take is refused before anything happens:
// nothing written, the flag as it was, whichever way it stands.
TEST_F(OutputTest, ToCharsRefusesABaseOutside2To36) {
  for (const int base : {0, 1, 37, -5}) {
    for (const bool raised : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "base " << base
                                        << (raised ? ", flag raised" : ""));
      char text[16] = "untouched";
      nan = raised;
      const std::to_chars_result end =
          to_chars(text, text + sizeof text, Integer(-42), base);
      EXPECT_EQ(end.ec, std::errc::invalid_argument);
      EXPECT_EQ(end.ptr, text);
      EXPECT_STREQ(text, "untouched");
      EXPECT_EQ(nan, raised);
    }
  }
}

}  // namespace
}  // namespace checked::testing
