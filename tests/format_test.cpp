// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

// std::format (integer/format.h) and {fmt} (integer/fmt.h), built with
// whichever of the two the toolchain has: every spec means for an Integer
// what it means for the int it holds, and "NAN" takes the field's fill,
// alignment and width.

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#ifdef CHECKED_HAVE_STD_FORMAT
#include "integer/format.h"
#endif
#ifdef CHECKED_HAVE_FMT
#include "integer/fmt.h"
#endif
#include "integer/INTEGER.h"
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
