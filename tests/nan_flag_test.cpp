// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

// The NaN flag: one flag for the process, raised by every failure, lowered
// only by output, never counted, safe to share between threads, and usable
// beside the C library's nan().

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "checked/integer.h"
#include "test_support.h"

namespace checked::testing {
namespace {

using NanFlagTest = IntegerTest;

TEST_F(NanFlagTest, TheFlagDoesNotCount) {
  const Integer first(1'000'000'001);
  const Integer second(-1'000'000'001);
  EXPECT_EQ(Print(first), "NAN");
  EXPECT_EQ(Print(second), "1");
}

// Operators only ever raise the flag: none that succeeds lowers it.
TEST_F(NanFlagTest, SuccessfulOperationsLeaveARaisedFlagRaised) {
  nan = true;
  Integer x(12);
  const Integer y(4);
  x += y;
  x -= y;
  x *= y;
  x /= y;
  x %= Integer(5);
  ++x;
  --x;
  x++;
  x--;
  const Integer results[] = {x + y, x - y, x * y, x / y, x % y, -x, +x, ~x};
  EXPECT_EQ(results[0].value(), 6);
  EXPECT_TRUE(nan);
}

// Two threads compute on their own Integers, failing now and then, while a
// third prints its own. The library's accesses to the flag are atomic, so
// ThreadSanitizer finds no race; what a thread sees of the flag is the
// process's, so the printing thread may show "NAN" for another's failure.
TEST_F(NanFlagTest, ThreadsShareTheFlagWithoutARace) {
  constexpr int kSteps = 20'000;
  const auto compute = [](std::int32_t* result) {
    Integer sum;
    for (int i = 0; i < kSteps; ++i) {
      Integer step(i % 1'000 == 0 ? 2'000'000'000 : 3);  // Now and then NaN.
      step *= Integer(2);
      sum = sum + step - Integer(6) + Integer(i % 1'000 == 0 ? 4 : 0);
    }
    *result = sum.value();
  };
  std::int32_t first = 0;
  std::int32_t second = 0;
  std::vector<std::string> printed;
  std::thread a(compute, &first);
  std::thread b(compute, &second);
  std::thread printer([&printed] {
    const Integer mine(42);
    for (int i = 0; i < kSteps; ++i) {
      std::ostringstream out;
      out << mine;
      if (out.str() != "42") {
        printed.push_back(out.str());
      }
    }
  });
  a.join();
  b.join();
  printer.join();
  // A NaN step holds 1: 1 * 2 - 6 + 4 = 0, as every ordinary step gives.
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 0);
  for (const std::string& text : printed) {
    EXPECT_EQ(text, "NAN");
  }
}

// nan_raised() tells whether the flag is raised and never lowers it; only an
// output does.
TEST_F(NanFlagTest, NanRaisedReadsTheFlagWithoutLoweringIt) {
  static_assert(noexcept(nan_raised()));
  EXPECT_FALSE(nan_raised());
  const Integer failed(2'000'000'000);
  EXPECT_TRUE(nan_raised());
  EXPECT_TRUE(nan_raised());
  EXPECT_TRUE(nan);
  EXPECT_EQ(Print(failed), "NAN");
  EXPECT_FALSE(nan_raised());
  nan = true;
  EXPECT_TRUE(nan_raised());
}

// One thread waits, through nan_raised(), for a NaN result made on another.
// The read is atomic, as the library's own are, so ThreadSanitizer finds no
// race where reading `nan` itself would be one.
TEST_F(NanFlagTest, NanRaisedSeesAnotherThreadsNanResultWithoutARace) {
  std::int32_t held = 0;
  std::thread failing([&held] {
    Integer product(50'000);
    product *= product;
    held = product.value();
  });
  while (!nan_raised()) {
    std::this_thread::yield();
  }
  failing.join();
  EXPECT_EQ(held, 1);
  EXPECT_TRUE(nan);
}

TEST_F(NanFlagTest, TheFlagLivesBesideTheCLibrarysNan) {
  const Integer failed(2'000'000'000);
  EXPECT_TRUE(checked::nan);
  EXPECT_TRUE(std::isnan(std::nan("")));
  EXPECT_TRUE(std::isnan(::nan("")));
  EXPECT_EQ(failed.value(), 1);
}

}  // namespace
}  // namespace checked::testing
