// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

// Shared helpers for the Integer tests.

#ifndef CHECKED_TESTS_TEST_SUPPORT_H_
#define CHECKED_TESTS_TEST_SUPPORT_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <locale>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "checked/integer.h"

namespace checked::testing {

// Every test starts with the process-wide flag lowered, so that no NaN state
// leaks from one test into the next.
class IntegerTest : public ::testing::Test {
 protected:
  void SetUp() override { nan = false; }
};

// What operator<< writes for `value`; lowers the flag as any output does.
inline std::string Print(const Integer& value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// `text`, plain ASCII, as a wide string.
inline std::wstring Widen(std::string_view text) {
  return {text.begin(), text.end()};
}

// Digits grouped by three with `separator`, as many locales group them.
template <typename CharT>
class GroupsOfThree : public std::numpunct<CharT> {
 public:
  explicit GroupsOfThree(CharT separator) : separator_(separator) {}

 protected:
  CharT do_thousands_sep() const override { return separator_; }
  [[nodiscard]] std::string do_grouping() const override { return "\3"; }

 private:
  CharT separator_;
};

// The classic locale, but grouping by three with ',' on narrow and wide
// streams.
inline std::locale GroupingLocale() {
  const std::locale narrow(std::locale::classic(),
                           new GroupsOfThree<char>(','));
  return {narrow, new GroupsOfThree<wchar_t>(L',')};
}

// What an operation should give: a value, with the flag left lowered, or a
// NaN result (kNanResult): the value 1 with the flag raised.
using Outcome = std::optional<std::int32_t>;
inline constexpr Outcome kNanResult = std::nullopt;

// Checks `actual` against `expected`, then lowers the flag for the next check.
inline void ExpectOutcome(const Integer& actual, Outcome expected) {
  if (expected) {
    EXPECT_EQ(actual.value(), *expected);
    EXPECT_FALSE(nan) << "unexpected NaN result";
  } else {
    EXPECT_EQ(actual.value(), 1) << "a NaN result holds 1";
    EXPECT_TRUE(nan) << "expected a NaN result";
  }
  nan = false;
}

// Boundary values, with their negations, then random ones: across the whole
// range, and small enough that products stay within the narrow limit.
inline std::vector<std::int32_t> PropertyOperands() {
  const std::int32_t boundaries[] = {
      0,           1,           2,           3,           7,
      9'999,       10'000,      10'001,      10'002,      46'340,
      46'341,      65'535,      65'536,      65'537,      131'072,
      99'999'999,  100'000'000, 100'000'001, 200'000'001, 200'000'002,
      499'999'999, 500'000'000, 500'000'001, 999'999'999, 1'000'000'000,
  };
  std::vector<std::int32_t> operands;
  for (const std::int32_t value : boundaries) {
    operands.push_back(value);
    if (value != 0) {
      operands.push_back(-value);
    }
  }
  std::mt19937 random(20261222);
  std::uniform_int_distribution<std::int32_t> anywhere(-1'000'000'000,
                                                       1'000'000'000);
  std::uniform_int_distribution<std::int32_t> small(-20'000, 20'000);
  for (int i = 0; i < 250; ++i) {
    operands.push_back(anywhere(random));
    operands.push_back(small(random));
  }
  return operands;
}

// Runs `check(a, b, l, r)` on every pair of PropertyOperands, as Integers a,
// b and as exact 64-bit values l, r, with the flag lowered; reports the
// first few pairs that fail.
template <typename Check>
void ForEveryPair(Check check) {
  const std::vector<std::int32_t> operands = PropertyOperands();
  int failures = 0;
  for (const std::int32_t l : operands) {
    for (const std::int32_t r : operands) {
      nan = false;
      if (!check(Integer(l), Integer(r), std::int64_t{l}, std::int64_t{r}) &&
          ++failures <= 10) {
        ADD_FAILURE() << "left " << l << ", right " << r;
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

}  // namespace checked::testing

#endif  // CHECKED_TESTS_TEST_SUPPORT_H_
