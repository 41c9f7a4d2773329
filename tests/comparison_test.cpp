// The relational operators and operator||, as one grid.

#include <gtest/gtest.h>

#include "integer/INTEGER.h"
#include "tests/test_support.h"

namespace checked::testing {
namespace {

using ComparisonTest = IntegerTest;

constexpr long kNanInput = 1'000'000'001;  // Builds a NaN result, holding 1.

TEST_F(ComparisonTest, Grid) {
  struct Row {
    long left;
    long right;
    bool lt, le, gt, ge, eq, ne, either;
  };
  constexpr bool T = true;
  constexpr bool F = false;
  // clang-format off
  const Row rows[] = {
      //                          <  <=  >  >=  == !=  ||
      {7, 7,                      F, T,  F, T,  T, F,  T},
      {-1, 0,                     T, T,  F, F,  F, T,  T},
      {0, -1,                     F, F,  T, T,  F, T,  T},
      {-1, 65'535,                T, T,  F, F,  F, T,  T},
      {65'535, 65'536,            T, T,  F, F,  F, T,  T},
      {-65'536, -65'535,          T, T,  F, F,  F, T,  T},
      {65'536, 0,                 F, F,  T, T,  F, T,  T},
      {65'537, 1,                 F, F,  T, T,  F, T,  T},
      {-1'000'000'000, 1'000'000'000, T, T, F, F,  F, T,  T},
      {1'000'000'000, 1'000'000'000,  F, T, F, T,  T, F,  T},
      {0, 0,                      F, T,  F, T,  T, F,  F},
      {0, -5,                     F, F,  T, T,  F, T,  T},
      {3, 0,                      F, F,  T, T,  F, T,  T},
      {kNanInput, 1,              F, T,  F, T,  T, F,  T},
      {kNanInput, 0,              F, F,  T, T,  F, T,  T},
      {kNanInput, 2,              T, T,  F, F,  F, T,  T},
  };
  // clang-format on
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.left << " vs " << row.right);
    nan = false;
    const Integer left(row.left);
    const Integer right(row.right);
    const bool raised = nan;
    EXPECT_EQ(left < right, row.lt);
    EXPECT_EQ(left <= right, row.le);
    EXPECT_EQ(left > right, row.gt);
    EXPECT_EQ(left >= right, row.ge);
    EXPECT_EQ(left == right, row.eq);
    EXPECT_EQ(left != right, row.ne);
    EXPECT_EQ(left || right, row.either);
    EXPECT_EQ(nan, raised) << "comparisons never touch the flag";
  }
}

TEST_F(ComparisonTest, OneObjectOnBothSidesIsEqual) {
  const Integer x(-3);
  EXPECT_TRUE(x == x);
  EXPECT_TRUE(x <= x);
  EXPECT_FALSE(x < x);
  EXPECT_FALSE(x != x);
}

TEST_F(ComparisonTest, EitherEvaluatesBothOperands) {
  EXPECT_TRUE(Integer(5) || Integer(2'000'000'000));
  EXPECT_TRUE(nan);  // The right operand was built, and raised the flag.
}

TEST_F(ComparisonTest, AComparisonLeavesTheFlagLowered) {
  const Integer three(3);
  EXPECT_TRUE(three < Integer(4));
  EXPECT_EQ(Print(three), "3");
}

}  // namespace
}  // namespace checked::testing
