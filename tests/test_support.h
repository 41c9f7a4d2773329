// Shared helpers for the Integer tests.

#ifndef CHECKED_TESTS_TEST_SUPPORT_H_
#define CHECKED_TESTS_TEST_SUPPORT_H_

#include <gtest/gtest.h>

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

}  // namespace checked::testing

#endif  // CHECKED_TESTS_TEST_SUPPORT_H_
