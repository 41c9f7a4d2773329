// std::format (integer/format.h) and {fmt} (integer/fmt.h), built with
// whichever of the two the toolchain has: every spec means for an Integer
// what it means for the int it holds, and "NAN" takes the field's fill,
// alignment and width.

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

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

// `format(spec, value)` for either library, checked against its own output
// for the int: every spec and value, and the widths taken from an argument.
template <typename Format, typename FormatWidth>
void CheckAgainstInt(Format format, FormatWidth format_width) {
  for (const std::string_view spec : kSpecs) {
    for (const std::int32_t value : kValues) {
      SCOPED_TRACE(::testing::Message() << spec << " of " << value);
      EXPECT_EQ(Try([&] { return format(spec, Integer(value)); }),
                Try([&] { return format(spec, value); }));
      EXPECT_FALSE(nan);
    }
  }
  for (const std::string_view spec :
       {"{:{}}", "{:<{}x}", "{0:^{1}}", "{:0{}}", "{:+#0{}b}"}) {
    for (const int width : {0, 1, 5, 12}) {
      SCOPED_TRACE(::testing::Message() << spec << " with width " << width);
      EXPECT_EQ(format_width(spec, Integer(-42), width),
                format_width(spec, -42, width));
    }
  }
}

// While the flag is raised: "NAN" in the field, the flag lowered, the next
// output the value again.
template <typename Format, typename FormatWidth, typename FormatTwo>
void CheckNan(Format format, FormatWidth format_width, FormatTwo format_two) {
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
    const bool refused = Try([&] { return format(row.spec, -42); }) == kRefused;
    nan = true;
    EXPECT_EQ(Try([&] { return format(row.spec, Integer(-42)); }),
              refused ? kRefused : row.printed);
    EXPECT_EQ(nan, refused) << "a refused spec writes nothing, lowers nothing";
  }
  nan = true;
  EXPECT_EQ(format_width("{:>{}}", Integer(7), 6), "   NAN");
  EXPECT_FALSE(nan);
  nan = true;
  EXPECT_EQ(format_two("{} {}", Integer(12), Integer(4)), "NAN 4");
  EXPECT_FALSE(nan);
}

#ifdef CHECKED_HAVE_STD_FORMAT
TEST_F(FormatTest, StdFormatTakesEverySpecThatIntTakes) {
  CheckAgainstInt(
      [](std::string_view spec, const auto& value) {
        return std::vformat(spec, std::make_format_args(value));
      },
      [](std::string_view spec, const auto& value, int width) {
        return std::vformat(spec, std::make_format_args(value, width));
      });
}

TEST_F(FormatTest, StdFormatWritesNanInTheField) {
  CheckNan(
      [](std::string_view spec, const auto& value) {
        return std::vformat(spec, std::make_format_args(value));
      },
      [](std::string_view spec, const Integer& value, int width) {
        return std::vformat(spec, std::make_format_args(value, width));
      },
      [](std::string_view spec, const Integer& a, const Integer& b) {
        return std::vformat(spec, std::make_format_args(a, b));
      });
}

TEST_F(FormatTest, StdFormatCompileTimeAndWide) {
  EXPECT_EQ(std::format("{:>#6x}", Integer(255)), "  0xff");
  EXPECT_EQ(std::format(L"{:*<5}", Integer(-7)), L"-7***");
  nan = true;
  EXPECT_EQ(std::format(L"{:>5}", Integer(-7)), L"  NAN");
  EXPECT_FALSE(nan);
  EXPECT_THROW(static_cast<void>(std::vformat(
                   "{:{}}", std::make_format_args(Integer(1), -3))),
               std::format_error);
}
#endif

#ifdef CHECKED_HAVE_FMT
TEST_F(FormatTest, FmtTakesEverySpecThatIntTakes) {
  CheckAgainstInt(
      [](std::string_view spec, const auto& value) {
        return fmt::vformat(spec, fmt::make_format_args(value));
      },
      [](std::string_view spec, const auto& value, int width) {
        return fmt::vformat(spec, fmt::make_format_args(value, width));
      });
}

TEST_F(FormatTest, FmtWritesNanInTheField) {
  CheckNan(
      [](std::string_view spec, const auto& value) {
        return fmt::vformat(spec, fmt::make_format_args(value));
      },
      [](std::string_view spec, const Integer& value, int width) {
        return fmt::vformat(spec, fmt::make_format_args(value, width));
      },
      [](std::string_view spec, const Integer& a, const Integer& b) {
        return fmt::vformat(spec, fmt::make_format_args(a, b));
      });
}

TEST_F(FormatTest, FmtCompileTimeChecked) {
  EXPECT_EQ(fmt::format("{:>#6x}", Integer(255)), "  0xff");
  EXPECT_EQ(fmt::format(FMT_STRING("{:^{}}"), Integer(3), 5), "  3  ");
  EXPECT_THROW(static_cast<void>(fmt::vformat(
                   "{:{}}", fmt::make_format_args(Integer(1), -3))),
               fmt::format_error);
}
#endif

}  // namespace
}  // namespace checked::testing
