// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

// std::format (checked/format.h) and {fmt} (checked/fmt.h), built with
// whichever of the two the toolchain has: every spec means for an Integer
// what it means for the int it holds, and "NAN" takes the field's fill,
// alignment and width.

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#ifdef CHECKED_HAVE_STD_FORMAT
#include "checked/format.h"
#endif
#ifdef CHECKED_HAVE_FMT
#include <fmt/xchar.h>

#include "checked/fmt.h"
#endif
#include "checked/integer.h"
#include "test_support.h"

namespace checked::testing {
namespace {

using FormatTest = IntegerTest;

constexpr std::string_view kSpecs[] = {
    "{}",
    "{:d}",
    "{:5}",
    "{:<5}",
    "{:^6}",
    "{:*>7}",
    "{:+}",
    "{: }",
    "{:-}",
    "{:x}",
    "{:X}",
    "{:o}",
    "{:b}",
    "{:B}",
    "{:#x}",
    "{:#X}",
    "{:#o}",
    "{:#b}",
    "{:#B}",
    "{:05}",
    "{:+06d}",
    "{:#010x}",
    "{:<#010x}",
    "{:^+9}",
    "{:\xC3\xA9^9}",  // é, two bytes of UTF-8.
    "{:L}",
    "{:12L}",
    // Text after a field without a spec: '<', '>' and '^' are only text.
    "{}<",
    "{0}>{0}",
    "{}^",
    "<{}>",
    "{0}<{0:^5}>",
};
constexpr std::int32_t kValues[] = {
    0, 1, 42, -42, 255, -255, 1'000'000'000, -1'000'000'000};

constexpr const char* kRefused = "(refused)";

// What `format()` writes, or kRefused where it throws a format error (as
// some libraries do for a fill beyond one byte).
template <typename Format>
std::string Try(Format format) {
  try {
    return format();
  } catch (const std::runtime_error&) {
    return kRefused;
  }
}

// Formats `arguments` under the run-time format string `spec`, with
// std::format (Standard) or {fmt} (Fmt).
struct Standard;
struct Fmt;
template <typename Library, typename... Arguments>
std::string Format(std::string_view spec, const Arguments&... arguments) {
#ifdef CHECKED_HAVE_STD_FORMAT
  if constexpr (std::is_same_v<Library, Standard>) {
    return std::vformat(spec, std::make_format_args(arguments...));
  }
#endif
#ifdef CHECKED_HAVE_FMT
  if constexpr (std::is_same_v<Library, Fmt>) {
    return fmt::vformat(spec, fmt::make_format_args(arguments...));
  }
#endif
}

// The same for a wide format string.
template <typename Library, typename... Arguments>
std::wstring WideFormat(std::wstring_view spec, const Arguments&... arguments) {
#ifdef CHECKED_HAVE_STD_FORMAT
  if constexpr (std::is_same_v<Library, Standard>) {
    return std::vformat(spec, std::make_wformat_args(arguments...));
  }
#endif
#ifdef CHECKED_HAVE_FMT
  if constexpr (std::is_same_v<Library, Fmt>) {
    return fmt::vformat(fmt::basic_string_view<wchar_t>(spec.data(), spec.size()),
                        fmt::make_wformat_args(arguments...));
  }
#endif
}

// Wide format strings whose field is followed by an alignment character:
// as for the int, and "NAN" in the field while the flag is raised.
template <typename Library>
void CheckWideTextAfterAField() {
  for (const std::wstring_view format :
       {L"{}<", L"{0}>{0}", L"{}^", L"<{}>", L"{0}<{0:*<4}"}) {
    for (const std::int32_t value : {-42, 1'000'000'000}) {
      SCOPED_TRACE(::testing::Message()
                   << std::string(format.begin(), format.end()) << " of "
                   << value);
      EXPECT_EQ(WideFormat<Library>(format, Integer(value)),
                WideFormat<Library>(format, value));
    }
  }
  nan = true;
  EXPECT_EQ(WideFormat<Library>(L"<{}>", Integer(3)), L"<NAN>");
  EXPECT_FALSE(nan);
}

// Every spec and value, and the widths taken from an argument, checked
// against the library's own output for the int.
template <typename Library>
void CheckAgainstInt() {
  for (const std::string_view spec : kSpecs) {
    for (const std::int32_t value : kValues) {
      SCOPED_TRACE(::testing::Message() << spec << " of " << value);
      EXPECT_EQ(Try([&] { return Format<Library>(spec, Integer(value)); }),
                Try([&] { return Format<Library>(spec, value); }));
      EXPECT_FALSE(nan);
    }
  }
  for (const std::string_view spec :
       {"{:{}}", "{:<{}x}", "{0:^{1}}", "{:0{}}", "{:+#0{}b}"}) {
    for (const int width : {0, 1, 5, 12}) {
      SCOPED_TRACE(::testing::Message() << spec << " with width " << width);
      EXPECT_EQ(Format<Library>(spec, Integer(-42), width),
                Format<Library>(spec, -42, width));
    }
  }
}

// While the flag is raised: "NAN" in the field, the flag lowered, the next
// output the value again.
template <typename Library>
void CheckNan() {
  struct Row {
    std::string_view spec;
    const char* printed;
  };
  const Row rows[] = {
      {"{}", "NAN"},
      {"{:5}", "  NAN"},
      {"{:<5}", "NAN  "},
      {"{:^7}", "  NAN  "},
      {"{:*^8}", "**NAN***"},
      {"{:\xC3\xA9<5}", "NAN\xC3\xA9\xC3\xA9"},
      {"{:2}", "NAN"},
      // Sign, #, 0 and the type do not apply.
      {"{:+#010x}", "       NAN"},
      {"{:<+06b}", "NAN   "},
      {"<{}>", "<NAN>"},
      {"{}^", "NAN^"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.spec);
    const bool refused =
        Try([&] { return Format<Library>(row.spec, -42); }) == kRefused;
    nan = true;
    EXPECT_EQ(Try([&] { return Format<Library>(row.spec, Integer(-42)); }),
              refused ? kRefused : row.printed);
    EXPECT_EQ(nan, refused) << "a refused spec writes nothing, lowers nothing";
  }
  nan = true;
  EXPECT_EQ(Format<Library>("{:>{}}", Integer(7), 6), "   NAN");
  EXPECT_FALSE(nan);
  nan = true;
  EXPECT_EQ(Format<Library>("{} {}", Integer(12), Integer(4)), "NAN 4");
  EXPECT_FALSE(nan);
}

#if defined(__SIZEOF_INT128__)
__extension__ using Int128 = __int128;
__extension__ using UInt128 = unsigned __int128;
#endif

// The argument after the formatted one, for a nested width.
using Argument =
    std::variant<std::monostate, int, unsigned, long long, unsigned long long,
                 bool, char, double, const char*
#if defined(__SIZEOF_INT128__)
                 ,
                 Int128, UInt128
#endif
                 >;

constexpr unsigned long long kTwo31 = 1ULL << 31;

// A spec, its argument, and the spec that formats the string "NAN" into the
// same field while the flag is raised. (cppcheck does not see the members
// read in templates.)
struct SpecRow {
  // cppcheck-suppress unusedStructMember
  std::string_view spec;
  Argument argument;
  // cppcheck-suppress unusedStructMember
  std::string_view nan_spec;
};

// Argument ids, nested widths of every argument type and size, fills.
const SpecRow kSpecRows[] = {
    {"{0:{1}}", 7, "{0:>{1}}"},
    {"{:{}}", 7, "{:>{}}"},
    {"{0:{}}", 7, "{0:>{}}"},      // Manual, then automatic.
    {"{:{1}}", 7, "{:>{1}}"},      // Automatic, then manual.
    {"{0:{01}}", 7, "{0:>{01}}"},  // A leading zero.
    {"{0:{001}}", 7, "{0:>{001}}"},
    {"{0:{2}}", 7, "{0:>{2}}"},  // No such argument.
    {"{0:{2147483647}}", 7, "{0:>{2147483647}}"},
    {"{0:{4294967281}}", 3, "{0:>{4294967281}}"},  // Wraps to -15 in 32 bits.
    {"{0:{4294967297}}", 3, "{0:>{4294967297}}"},  // Wraps to 1.
    {"{0:{18446744073709551617}}", 3, "{0:>{18446744073709551617}}"},
    {"{0:{1 }}", 7, "{0:>{1 }}"},
    {"{0:{1:}}", 7, "{0:>{1:}}"},
    {"{0:{:}}", 7, "{0:>{:}}"},
    {"{0:{-1}}", 7, "{0:>{-1}}"},
    {"{0:{1}", 7, "{0:>{1}"},
    {"{0:{", 7, "{0:>{"},
    {"{0:{1}5}", 7, "{0:>{1}5}"},  // A digit after the nested width.
    {"{0:{1}<}", 7, "{0:>{1}<}"},  // An alignment after it.
    {"{:{}<}", 7, "{:>{}<}"},
    {"{0:{1}x}", 255, "{0:>{1}}"},
    {"{0:{1}Lx}", 255, "{0:>{1}}"},
    {"{0:{1}.2}", 7, ""},  // No precision for an int.
    {"{0:+#0{1}x}", 12, "{0:>{1}}"},
    {"{0:*^+#0{1}b}", 12, "{0:*^{1}}"},
    {"{0:{1}}", 0, "{0:>{1}}"},
    {"{0:{1}}", 1, "{0:>{1}}"},
    {"{0:0{1}}", 0, "{0:>{1}}"},
    {"{0:<{1}}", -1, "{0:<{1}}"},
    {"{0:{1}}", kTwo31, "{0:>{1}}"},
    {"{0:{1}}", ~0ULL, "{0:>{1}}"},
    {"{0:{1}}", 1ULL << 62, "{0:>{1}}"},
    {"{0:{1}}", -2147483647LL - 1, "{0:>{1}}"},
#if defined(__SIZEOF_INT128__)
    {"{0:{1}}", Int128(9), "{0:>{1}}"},
    {"{0:{1}}", Int128(-9), "{0:>{1}}"},
    {"{0:{1}}", UInt128(1) << 100, "{0:>{1}}"},
    {"{0:{1}}", (UInt128(1) << 64) + 5, "{0:>{1}}"},
    {"{0:{1}}", Int128(1) << 96, "{0:>{1}}"},
    {"{0:{1}}", UInt128(10), "{0:>{1}}"},
#endif
    {"{0:{1}}", true, "{0:>{1}}"},
    {"{0:{1}}", 'x', "{0:>{1}}"},
    {"{0:{1}}", 2.0, "{0:>{1}}"},
    {"{0:{1}}", "5", "{0:>{1}}"},
    {"{0:{1}}", std::monostate(), "{0:>{1}}"},
    {"{:2147483648}", std::monostate(), "{:>2147483648}"},
    {"{:99999999999}", std::monostate(), "{:>99999999999}"},
    {"{:0}", std::monostate(), ""},
    {"{:00}", std::monostate(), ""},
    {"{:005}", std::monostate(), ""},
    {"{:\xf8<6}", std::monostate(), "{:\xf8<6}"},  // One byte, high bit set.
    {"{:\xc3<6}", std::monostate(), "{:\xc3<6}"},  // A lead, nothing after.
    {"{:\xc3<{1}}", 6, "{:\xc3<{1}}"},
    {"{:\xc3\xa9<{1}}", 6, "{:\xc3\xa9<{1}}"},
    {"{:\xe2\x80\x94^+{1}}", 6, "{:\xe2\x80\x94^{1}}"},
    {"{:\xf0\x9f\x98\x80>{1}}", 6, "{:\xf0\x9f\x98\x80>{1}}"},
    {"{:\xf0\x9f\x98>{1}}", 6, "{:\xf0\x9f\x98>{1}}"},
    {"{:\xe0{{<{1}}", 6, "{:\xe0{{<{1}}"},  // A lead, then braces.
    {"{:{<5}", std::monostate(), "{:{<5}"},
    {"{:}<5}", std::monostate(), "{:}<5}"},
    {"{:}}", std::monostate(), "{:>}}"},
    {"{::<5}", std::monostate(), "{::<5}"},
    {"{:<<5}", std::monostate(), "{:<<5}"},
    {"{:<}", std::monostate(), "{:<}"},
    {"{:x<}", std::monostate(), "{:x<}"},
    {"{:<{1}}", 4, "{:<{1}}"},
    {"{:\xc3<}", std::monostate(), "{:\xc3<}"},
    {"{:\xc3\xa9<}", std::monostate(), "{:\xc3\xa9<}"},
};

// Formats the Integer `value`, or the int it holds, or "NAN" as a string,
// then `argument` (if any), under the run-time format string `spec`.
template <typename Library, typename First>
std::string FormatWith(std::string_view spec, const First& first,
                       const Argument& argument) {
  return std::visit(
      [&](const auto& second) {
        if constexpr (std::is_same_v<std::decay_t<decltype(second)>,
                                     std::monostate>) {
          return Format<Library>(spec, first);
        } else {
          return Format<Library>(spec, first, second);
        }
      },
      argument);
}

// Every row: an Integer as its int, and, with the flag raised, as the
// string "NAN" under the row's own spec; a spec refused for one is refused
// for the other, and whatever ends the format lowers the flag.
template <typename Library>
void CheckRows() {
  for (const SpecRow& row : kSpecRows) {
    for (const std::int32_t value : {-42, 1'000'000'000}) {
      SCOPED_TRACE(::testing::Message()
                   << row.spec << " of " << value << ", argument "
                   << row.argument.index());
      EXPECT_EQ(Try([&] {
                  return FormatWith<Library>(row.spec, Integer(value),
                                             row.argument);
                }),
                Try([&] {
                  return FormatWith<Library>(row.spec, value, row.argument);
                }));
      EXPECT_FALSE(nan);
    }
    if (row.nan_spec.empty()) {
      continue;
    }
    SCOPED_TRACE(::testing::Message() << row.spec << " while NaN, argument "
                                      << row.argument.index());
    const std::string expected = Try([&] {
      return FormatWith<Library>(row.nan_spec, std::string_view("NAN"),
                                 row.argument);
    });
    nan = true;
    EXPECT_EQ(Try([&] {
                return FormatWith<Library>(row.spec, Integer(1), row.argument);
              }),
              expected);
    nan = false;
  }
}

// Every byte 0x80..0xFF as a fill, alone and with one to three continuation
// bytes after it, with a literal width and a nested one.
template <typename Library>
void CheckFillBytes() {
  for (int lead = 0x80; lead <= 0xFF; ++lead) {
    for (const std::string_view after :
         {"", "\x80", "\x80\x80", "\x80\x80\x80"}) {
      std::string fill(1, static_cast<char>(lead));
      fill += after;
      struct Form {
        std::string spec;
        std::string nan_spec;
      };
      const Form forms[] = {
          {"{:" + fill + "<6}", "{:" + fill + "<6}"},
          {"{:" + fill + "^{}}", "{:" + fill + "^{}}"},
          {"{:" + fill + ">+08x}", "{:" + fill + ">8}"},
      };
      for (const Form& form : forms) {
        SCOPED_TRACE(::testing::Message()
                     << "lead " << lead << " and " << after.size()
                     << " bytes after it, in " << form.spec.substr(3));
        EXPECT_EQ(
            Try([&] { return Format<Library>(form.spec, Integer(-42), 7); }),
            Try([&] { return Format<Library>(form.spec, -42, 7); }));
        const std::string expected = Try([&] {
          return Format<Library>(form.nan_spec, std::string_view("NAN"), 7);
        });
        nan = true;
        EXPECT_EQ(
            Try([&] { return Format<Library>(form.spec, Integer(1), 7); }),
            expected);
        nan = false;
      }
    }
  }
}

// A NaN result whose width is refused when it is formatted lowers the flag
// all the same, as operator<< lowers it however it ends.
template <typename Library>
void CheckRefusedWidthLowersTheFlag() {
  const Argument widths[] = {-1, kTwo31, 2.5, "7", std::monostate()};
  for (const Argument& width : widths) {
    SCOPED_TRACE(::testing::Message() << "argument " << width.index());
    nan = true;
    EXPECT_EQ(
        Try([&] { return FormatWith<Library>("{0:{1}}", Integer(1), width); }),
        kRefused);
    EXPECT_FALSE(nan);
  }
}

#ifdef CHECKED_HAVE_STD_FORMAT
TEST_F(FormatTest, StdFormatAgreesWithIntOnIdsWidthsAndFills) {
  CheckRows<Standard>();
}

TEST_F(FormatTest, StdFormatReadsEveryHighByteAsAFillAsIntDoes) {
  CheckFillBytes<Standard>();
}

TEST_F(FormatTest, StdFormatLowersTheFlagWhenTheWidthIsRefused) {
  CheckRefusedWidthLowersTheFlag<Standard>();
}

TEST_F(FormatTest, StdFormatTakesTextAfterAFieldInWideFormats) {
  CheckWideTextAfterAField<Standard>();
}

TEST_F(FormatTest, StdFormatCompileTimeTakesWhatIntTakes) {
  EXPECT_EQ(std::format("<{}>", Integer(42)), "<42>");
  EXPECT_EQ(std::format("{0}^{0}", Integer(-7)), "-7^-7");
  EXPECT_EQ(std::format(L"{}<", Integer(5)), L"5<");
#if defined(__SIZEOF_INT128__)
  EXPECT_EQ(std::format("{:{}}", Integer(42), Int128(4)), "  42");
#endif
  EXPECT_EQ(std::format("{0:{1}}", Integer(42), 3U), " 42");
  EXPECT_EQ(std::format("{:\xf8<4}", Integer(42)), "42\xf8\xf8");
}
#endif

#ifdef CHECKED_HAVE_FMT
TEST_F(FormatTest, FmtAgreesWithIntOnIdsWidthsAndFills) { CheckRows<Fmt>(); }

TEST_F(FormatTest, FmtReadsEveryHighByteAsAFillAsIntDoes) {
  CheckFillBytes<Fmt>();
}

TEST_F(FormatTest, FmtLowersTheFlagWhenTheWidthIsRefused) {
  CheckRefusedWidthLowersTheFlag<Fmt>();
}

TEST_F(FormatTest, FmtTakesNamedWidths) {
  struct Row {
    std::string_view spec;
    const char* name;
    int width;
  };
  const Row rows[] = {
      {"{:{w}}", "w", 5},  {"{0:<{w}}", "w", 6}, {"{:{_1}x}", "_1", 6},
      {"{:{w}}", "v", 5},  {"{:{w }}", "w", 5},  {"{:{w}}", "w", -5},
      {"{:{1w}}", "w", 5}, {"{:{W}}", "W", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.spec);
    EXPECT_EQ(Try([&] {
                return Format<Fmt>(row.spec, Integer(42),
                                   fmt::arg(row.name, row.width));
              }),
              Try([&] {
                return Format<Fmt>(row.spec, 42, fmt::arg(row.name, row.width));
              }));
  }
  EXPECT_EQ(fmt::format("{:{w}}", Integer(42), fmt::arg("w", 5)), "   42");
  nan = true;
  EXPECT_EQ(fmt::format("{:*<{w}}", Integer(42), fmt::arg("w", 5)), "NAN**");
  EXPECT_FALSE(nan);
}

TEST_F(FormatTest, FmtTakesTextAfterAFieldInWideFormats) {
  CheckWideTextAfterAField<Fmt>();
}

TEST_F(FormatTest, FmtCompileTimeTakesWhatIntTakes) {
  EXPECT_EQ(fmt::format("<{}>", Integer(42)), "<42>");
  EXPECT_EQ(fmt::format(FMT_STRING("{0}^{0}"), Integer(-7)), "-7^-7");
#if defined(__SIZEOF_INT128__)
  EXPECT_EQ(fmt::format("{:{}}", Integer(42), Int128(4)), "  42");
#endif
  EXPECT_EQ(fmt::format("{0:{1}}", Integer(42), 3U), " 42");
  EXPECT_EQ(fmt::format(FMT_STRING("{:{w}}"), Integer(42), fmt::arg("w", 4)),
            "  42");
}
#endif

#ifdef CHECKED_HAVE_STD_FORMAT
TEST_F(FormatTest, StdFormatTakesEverySpecThatIntTakes) {
  CheckAgainstInt<Standard>();
}

TEST_F(FormatTest, StdFormatWritesNanInTheField) { CheckNan<Standard>(); }

TEST_F(FormatTest, StdFormatCompileTimeAndWide) {
  EXPECT_EQ(std::format("{:>#6x}", Integer(255)), "  0xff");
  EXPECT_EQ(std::format(L"{:*<5}", Integer(-7)), L"-7***");
  nan = true;
  EXPECT_EQ(std::format(L"{:>5}", Integer(-7)), L"  NAN");
  EXPECT_FALSE(nan);
  EXPECT_THROW(static_cast<void>(Format<Standard>("{:{}}", Integer(1), -3)),
               std::format_error);
}
#endif

#ifdef CHECKED_HAVE_FMT
TEST_F(FormatTest, FmtTakesEverySpecThatIntTakes) { CheckAgainstInt<Fmt>(); }

TEST_F(FormatTest, FmtWritesNanInTheField) { CheckNan<Fmt>(); }

TEST_F(FormatTest, FmtCompileTimeChecked) {
  EXPECT_EQ(fmt::format("{:>#6x}", Integer(255)), "  0xff");
  EXPECT_EQ(fmt::format(FMT_STRING("{:^{}}"), Integer(3), 5), "  3  ");
  EXPECT_THROW(static_cast<void>(Format<Fmt>("{:{}}", Integer(1), -3)),
               fmt::format_error);
}
#endif

}  // namespace
}  // namespace checked::testing
