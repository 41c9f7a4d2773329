// Shared helpers for the Integer tests.

#ifndef CHECKED_TESTS_TEST_SUPPORT_H_
#define CHECKED_TESTS_TEST_SUPPORT_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>

#include "integer/INTEGER.h"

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

}  // namespace checked::testing

#endif  // CHECKED_TESTS_TEST_SUPPORT_H_
