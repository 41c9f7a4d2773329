// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

// Binary arithmetic and compound assignment: one table per operator family,
// each row checking `left op right` (with both operands unchanged) and
// `left op= right` on a fresh object; then every pair of many operands
// against exact 64-bit arithmetic.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "checked/integer.h"
#include "test_support.h"

namespace checked::testing {
namespace {

using ArithmeticTest = IntegerTest;

// Both outcomes are spelled out so that a table can tell the two forms apart, although each row
// below expects the same of both. The operands must themselves lie within the range: CheckRows
// asserts that building them leaves the flag lowered.
struct Row {
  long left;
  long right;
  Outcome binary;    // left op right
  Outcome compound;  // left op= right
};

// A failed operation leaves the value 1 and raises the global flag `nan`; Gives below tests for
// the same pair.
constexpr Outcome kNan = kNanResult;

using Compound = Integer& (*)(Integer&, const Integer&);
// These lambdas capture nothing, so they convert to plain function pointers that a table can hold.
// Each passes on the very reference its operator returns, which CheckRows then compares by
// address.
constexpr Compound kAddAssign = [](Integer& a, const Integer& b) -> Integer& {
  return a += b;
};
constexpr Compound kSubtractAssign =
    [](Integer& a, const Integer& b) -> Integer& { return a -= b; };
constexpr Compound kMultiplyAssign =
    [](Integer& a, const Integer& b) -> Integer& { return a *= b; };
constexpr Compound kDivideAssign =
    [](Integer& a, const Integer& b) -> Integer& { return a /= b; };
constexpr Compound kRemainderAssign =
    [](Integer& a, const Integer& b) -> Integer& { return a %= b; };

// `binary` is a transparent functor such as std::plus<>, which takes its operand types from the
// call and so runs Integer's own operator. The function must return void, as the fatal assertion
// inside leaves it by a plain return.
template <typename Binary>
void CheckRows(const std::vector<Row>& rows, Binary binary, Compound compound) {
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.left << " op " << row.right);
    const Integer left(row.left);
    const Integer right(row.right);
    // Fails if an operand is out of range or if the row before left the flag raised; either would
    // make a passing operation look like a NaN result. It ends the whole table, since later rows
    // could not be trusted to start clean.
    ASSERT_FALSE(nan);

    ExpectOutcome(binary(left, right), row.binary);
    EXPECT_EQ(left.value(), row.left);
    EXPECT_EQ(right.value(), row.right);

    // The compound form changes its left operand, so it gets an object of its own and `left` stays
    // const.
    Integer target(row.left);
    Integer& returned = compound(target, right);
    // Equal addresses show that the operator returned its left operand itself and not a copy with
    // the same value.
    EXPECT_EQ(&returned, &target);
    ExpectOutcome(target, row.compound);
    EXPECT_EQ(right.value(), row.right);
  }
}

// The limits are inclusive: 999,999,999 + 1 gives 1,000,000,000, and one more fails. 754,333,455 +
// 822,344,234 is 1,576,677,689, which fits in 32 bits but not in the range, so a test for integer
// overflow alone would miss it.
TEST_F(ArithmeticTest, Addition) {
  CheckRows(
      {
          {12, 4, 16, 16},
          {999'999'999, 1, 1'000'000'000, 1'000'000'000},
          {1'000'000'000, 0, 1'000'000'000, 1'000'000'000},
          {-1'000'000'000, 1'000'000'000, 0, 0},
          {1'000'000'000, 1, kNan, kNan},  // Pre-check passes at 500,000,000.
          {-1'000'000'000, -1, kNan, kNan},
          {999'999'999, 999'999'999, kNan, kNan},
          {754'333'455, 822'344'234, kNan, kNan},
          {-754'333'455, -822'344'234, kNan, kNan},
      },
      std::plus<>(), kAddAssign);
}

// Taking away a limit from 0 lands exactly on the opposite limit and must pass; a step of 1 beyond
// either limit must fail.
TEST_F(ArithmeticTest, Subtraction) {
  CheckRows(
      {
          {12, 4, 8, 8},
          {0, -1'000'000'000, 1'000'000'000, 1'000'000'000},
          {0, 1'000'000'000, -1'000'000'000, -1'000'000'000},
          {-1'000'000'000, 1, kNan, kNan},
          {1'000'000'000, -1, kNan, kNan},
          {754'333'455, -822'344'234, kNan, kNan},
          {-754'333'455, 822'344'234, kNan, kNan},
      },
      std::minus<>(), kSubtractAssign);
}

// Products have a limit of 100,000,000, a tenth of the range for operands. Hence 1 * 100'000'001
// fails although its right operand is a valid Integer.
TEST_F(ArithmeticTest, Multiplication) {
  CheckRows(
      {
          {12, 4, 48, 48},
          {3, 3, 9, 9},
          {0, 1'000'000'000, 0, 0},
          {10'000, 10'000, 100'000'000, 100'000'000},
          {-10'000, 10'000, -100'000'000, -100'000'000},
          {10'001, 10'000, kNan, kNan},
          {2, 50'000'000, 100'000'000, 100'000'000},
          {2, 50'000'001, kNan, kNan},
          {-2, 50'000'000, -100'000'000, -100'000'000},
          {-2, -50'000'001, kNan, kNan},
          {10'002, 10'000, kNan, kNan},
          {1, 100'000'001, kNan, kNan},
          {2, 754'333'455, kNan, kNan},
          {-2, 822'344'234, kNan, kNan},
          // Exact products beyond 32 bits whose low 32 bits lie within the
          // limit: never wrapped back into it.
          {131'072, 131'072, kNan, kNan},         // Low 32 bits: 0.
          {65'536, 65'536, kNan, kNan},           // 0.
          {65'536, 65'537, kNan, kNan},           // 65,536.
          {1'282, 13'400'834, kNan, kNan},        // 4.
          {99'999'998, 500'000'002, kNan, kNan},  // -15,337,476.
          {87, -198'603'131, kNan, kNan},         // -98,603,213.
          {46'341, 46'341, kNan, kNan},           // -2,147,479,015.
          {-1'000'000'000, -1'000'000'000, kNan, kNan},
      },
      std::multiplies<>(), kMultiplyAssign);
}

// Quotients share the limit of products, applied after truncation: 200'000'001 / 2 is 100,000,000
// and passes, while 200'000'002 / 2 is 100,000,001 and fails.
TEST_F(ArithmeticTest, Division) {
  CheckRows(
      {
          {12, 4, 3, 3},
          {24, 4, 6, 6},
          {0, 5, 0, 0},
          {-7, 2, -3, -3},  // Truncation toward zero.
          {7, -2, -3, -3},
          {-7, -2, 3, 3},
          {100'000'000, 1, 100'000'000, 100'000'000},
          {1'000'000'000, 10, 100'000'000, 100'000'000},
          {200'000'001, 2, 100'000'000, 100'000'000},
          {-200'000'001, 2, -100'000'000, -100'000'000},
          {200'000'002, 2, kNan, kNan},
          {1'000'000'000, 1, kNan, kNan},
          {1'000'000'000, 9, kNan, kNan},
          {12, 0, kNan, kNan},
          {0, 0, kNan, kNan},
      },
      std::divides<>(), kDivideAssign);
}

// The narrow limit does not apply here: 999'999'999 % 1'000'000'000 keeps its whole dividend. Only
// a zero divisor fails.
TEST_F(ArithmeticTest, Remainder) {
  CheckRows(
      {
          {12, 5, 2, 2},
          {-7, 2, -1, -1},  // Sign of the dividend.
          {7, -2, 1, 1},
          {-7, -2, -1, -1},
          {999'999'999, 1'000'000'000, 999'999'999, 999'999'999},
          {500'000'000, 700'000'000, 500'000'000, 500'000'000},
          {-1'000'000'000, 3, -1, -1},
          {17, 0, kNan, kNan},
          {0, 0, kNan, kNan},
      },
      std::modulus<>(), kRemainderAssign);
}

// With one object on both sides, writing the left operand also changes the right one. An operator
// that stored a partial result before it had finished reading `b` would go wrong here and nowhere
// in the tables above.
TEST_F(ArithmeticTest, CompoundAssignmentWithItself) {
  struct SelfRow {
    const char* name;
    Compound apply;
    long holds;
    Outcome after;
  };
  const SelfRow rows[] = {
      {"+=", kAddAssign, 21, 42},
      {"+=", kAddAssign, 600'000'000, kNan},
      {"-=", kSubtractAssign, -21, 0},
      {"*=", kMultiplyAssign, -9'000, 81'000'000},
      {"*=", kMultiplyAssign, 65'536, kNan},
      {"/=", kDivideAssign, -21, 1},
      {"/=", kDivideAssign, 0, kNan},
      {"%=", kRemainderAssign, 21, 0},
      {"%=", kRemainderAssign, 0, kNan},
  };
  for (const SelfRow& row : rows) {
    SCOPED_TRACE(::testing::Message()
                 << row.holds << ' ' << row.name << " itself");
    Integer object(row.holds);
    row.apply(object, object);
    ExpectOutcome(object, row.after);
  }
}

TEST_F(ArithmeticTest, ANanResultComputesOnAsOne) {
  Integer object(1'000'000'000);
  object += Integer(1);
  object += Integer(5);
  EXPECT_EQ(object.value(), 6);
  // The successful second addition, 1 + 5, did not lower the flag, so the 6 still prints as NAN.
  EXPECT_EQ(Print(object), "NAN");

  // A NaN divisor is 1, not zero: the division goes ahead.
  const Integer divisor(2'000'000'000);
  const Integer quotient = Integer(12) / divisor;
  EXPECT_EQ(quotient.value(), 12);
  EXPECT_EQ(Print(quotient), "NAN");
}

// (4 + 2) * 3 is 18 in `object` only if += returns the object; had it returned a copy, `object`
// would stay at 6.
TEST_F(ArithmeticTest, CompoundAssignmentsChainOnTheObject) {
  Integer object(4);
  (object += Integer(2)) *= Integer(3);
  ExpectOutcome(object, 18);
}

TEST_F(ArithmeticTest, CompoundExpressions) {
  const Integer x(3);
  const Integer y(4);
  const Integer z(5);
  // 12 / 2 + 35, with no step near a limit.
  ExpectOutcome(x * y / Integer(2) + z * Integer(7), 41);

  // The division fails, yet the sum of its 1 and 35 is an ordinary 36: the
  // flag alone reports it.
  const Integer result = x * y / Integer(0) + z * Integer(7);
  EXPECT_EQ(result.value(), 36);
  // The order matters: the first Print reports the flag and lowers it, so the second shows the
  // value.
  EXPECT_EQ(Print(result), "NAN");
  EXPECT_EQ(Print(result), "36");
}

// Properties over many pairs ---------------------------------------------

constexpr std::int64_t kRange = 1'000'000'000;
// The limit for products and quotients. Both limits are 64-bit, so that exact results are compared
// without narrowing.
constexpr std::int64_t kNarrow = 100'000'000;

// Whether `result` is `expected`, or a NaN result where that is empty.
// Lowers the flag for the next operation.
bool Gives(const Integer& result, std::optional<std::int64_t> expected) {
  // The flag is read before it is lowered, and lowered whatever the verdict. It also settles the
  // ambiguous case: an honest 1, as from 0 + 1, differs from a NaN result by the flag alone.
  const bool raised = nan;
  nan = false;
  return expected ? !raised && result.value() == *expected
                  : raised && result.value() == 1;
}

// The exact `value` where it lies within -limit..limit, else empty: a NaN
// result.
std::optional<std::int64_t> IfWithin(std::int64_t value, std::int64_t limit) {
  // Both ends count as within: for kNarrow, 100,000,000 is kept and 100,000,001 gives empty.
  return -limit <= value && value <= limit ? std::optional(value)
                                           : std::nullopt;
}

TEST_F(ArithmeticTest, SumIsNanExactlyWhenOutOfRange) {
  ForEveryPair(
      [](const Integer& a, const Integer& b, std::int64_t l, std::int64_t r) {
        const auto expected = IfWithin(l + r, kRange);
        Integer compound(a);
        compound += b;
        // && finishes the first check, which lowers the flag, before `a + b` runs. Computing both
        // results first would let a failure of one be charged to the other.
        return Gives(compound, expected) && Gives(a + b, expected);
      });
}

TEST_F(ArithmeticTest, DifferenceIsNanExactlyWhenOutOfRange) {
  ForEveryPair(
      [](const Integer& a, const Integer& b, std::int64_t l, std::int64_t r) {
        const auto expected = IfWithin(l - r, kRange);
        Integer compound(a);
        compound -= b;
        return Gives(compound, expected) && Gives(a - b, expected);
      });
}

TEST_F(ArithmeticTest, ProductIsNanExactlyWhenOutOfTheNarrowLimit) {
  ForEveryPair(
      [](const Integer& a, const Integer& b, std::int64_t l, std::int64_t r) {
        // For operands within the range the exact product is at most 10^18 in size, which 64 bits
        // hold, so the expectation itself cannot wrap.
        const auto expected = IfWithin(l * r, kNarrow);
        Integer compound(a);
        compound *= b;
        return Gives(compound, expected) && Gives(a * b, expected);
      });
}

TEST_F(ArithmeticTest, QuotientIsNanForZeroOrBeyondTheNarrowLimit) {
  ForEveryPair(
      [](const Integer& a, const Integer& b, std::int64_t l, std::int64_t r) {
        // The zero test comes first because a built-in division by zero is undefined; `l / r`
        // truncates toward zero, as the operator must.
        const auto expected = r == 0 ? std::nullopt : IfWithin(l / r, kNarrow);
        Integer compound(a);
        compound /= b;
        return Gives(compound, expected) && Gives(a / b, expected);
      });
}

TEST_F(ArithmeticTest, RemainderIsNanOnlyForZero) {
  ForEveryPair(
      [](const Integer& a, const Integer& b, std::int64_t l, std::int64_t r) {
        // No limit is needed: a remainder is never larger in size than its dividend, so it stays
        // in the range whenever `l` does.
        const auto expected = r == 0 ? std::nullopt : std::optional(l % r);
        Integer compound(a);
        compound %= b;
        return Gives(compound, expected) && Gives(a % b, expected);
      });
}

}  // namespace
}  // namespace checked::testing
