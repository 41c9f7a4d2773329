// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

// Construction and conversion, copying and assignment: the range rule on
// every way in, and the value carried over unchanged.

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstdint>

#include "integer/INTEGER.h"
#include "test_support.h"

namespace checked::testing {
namespace {

using ConstructionTest = IntegerTest;

#ifdef __SIZEOF_INT128__
__extension__ using Int128 = __int128;  // An extension, and as such fine.
#endif

enum Wide : unsigned long long { kWide = 4'294'967'301ULL, kSmall = 7 };
enum Plain { kPlain = -3 };

// Each row builds an Integer from one value of one type. A constructor that
// saw the value only after a conversion to long or to 32 bits would keep the
// wrapped or truncated value given in the comment.
TEST_F(ConstructionTest, EveryIntegerTypeMeetsTheRangeRuleOnItsWholeValue) {
  struct Row {
    const char* what;
    Integer (*build)();
    Outcome expected;
  };
  const Row rows[] = {
      {"0", [] { return Integer(0); }, 0},
      {"default", [] { return Integer(); }, 0},
      {"1", [] { return Integer(1); }, 1},
      {"-4", [] { return Integer(-4); }, -4},
      {"1,000,000,000", [] { return Integer(1'000'000'000); }, 1'000'000'000},
      {"-1,000,000,000", [] { return Integer(-1'000'000'000); },
       -1'000'000'000},
      {"1,000,000,001", [] { return Integer(1'000'000'001); }, kNanResult},
      {"-1,000,000,001", [] { return Integer(-1'000'000'001); }, kNanResult},
      {"INT32_MAX", [] { return Integer(INT32_MAX); }, kNanResult},
      {"INT32_MIN", [] { return Integer(INT32_MIN); }, kNanResult},
      {"LONG_MAX", [] { return Integer(LONG_MAX); }, kNanResult},
      {"LONG_MIN", [] { return Integer(LONG_MIN); }, kNanResult},
      {"largest unsigned long long",  // -1
       [] { return Integer(ULLONG_MAX); }, kNanResult},
      {"std::size_t(-1)",  // -1
       [] { return Integer(static_cast<std::size_t>(-1)); }, kNanResult},
      {"unsigned 4,294,967,291",  // -5
       [] { return Integer(4'294'967'291U); }, kNanResult},
      {"5,000,000,000 as long long",  // 705,032,704
       [] { return Integer(5'000'000'000LL); }, kNanResult},
      {"-5,000,000,000 as long long",  // -705,032,704
       [] { return Integer(-5'000'000'000LL); }, kNanResult},
      {"2^32 + 5 as long long",  // 5
       [] { return Integer(4'294'967'301LL); }, kNanResult},
      {"-(2^32 - 1) as long long",  // 1
       [] { return Integer(-4'294'967'295LL); }, kNanResult},
      {"1,000,000,001 as unsigned long long",
       [] { return Integer(1'000'000'001ULL); }, kNanResult},
      {"1,000,000,000 as unsigned", [] { return Integer(1'000'000'000U); },
       1'000'000'000},
      {"-1,000,000,000 as long long", [] { return Integer(-1'000'000'000LL); },
       -1'000'000'000},
      {"1,000,000,000 as unsigned long",
       [] { return Integer(1'000'000'000UL); }, 1'000'000'000},
      {"-32,768 as short", [] { return Integer(SHRT_MIN); }, -32'768},
      {"65,535 as unsigned short", [] { return Integer(USHRT_MAX); }, 65'535},
      {"-128 as signed char",
       [] { return Integer(static_cast<signed char>(-128)); }, -128},
      {"255 as unsigned char",
       [] { return Integer(static_cast<unsigned char>(255)); }, 255},
      {"'a'", [] { return Integer('a'); }, 97},
      {"U'\\U0010FFFF'", [] { return Integer(U'\U0010FFFF'); }, 0x10FFFF},
      {"true", [] { return Integer(true); }, 1},
      {"2^32 + 5 as an unsigned long long enumerator",  // 5
       [] { return Integer(kWide); }, kNanResult},
      {"7 as an unsigned long long enumerator", [] { return Integer(kSmall); },
       7},
      {"-3 as an int enumerator", [] { return Integer(kPlain); }, -3},
#ifdef __SIZEOF_INT128__
      {"2^64 as __int128",  // 0
       [] { return Integer(static_cast<Int128>(1) << 64); }, kNanResult},
#endif
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    nan = false;
    ExpectOutcome(row.build(), row.expected);
  }
}

TEST_F(ConstructionTest, ConstructionLeavesARaisedFlagRaised) {
  nan = true;
  EXPECT_EQ(Integer().value(), 0);
  EXPECT_EQ(Integer(5).value(), 5);
  EXPECT_TRUE(nan);
}

TEST_F(ConstructionTest, NumbersOfAnyTypeConvertAsOperands) {
  const Integer x(7);
  ExpectOutcome(x + 3U, 10);
  ExpectOutcome(3 + x, 10);
  ExpectOutcome(x * static_cast<short>(-2), -14);
  // An operand out of range enters as a NaN result, 1 with the flag raised.
  const Integer sum = x + 5'000'000'000LL;
  EXPECT_EQ(sum.value(), 8);
  EXPECT_EQ(Print(sum), "NAN");
  const Integer difference = x - ULLONG_MAX;  // Not 7 - (-1).
  EXPECT_EQ(difference.value(), 6);
  EXPECT_EQ(Print(difference), "NAN");
}

// Copies and assignments carry the value, a NaN result's 1 included, and
// never touch the flag, whichever way it stands.
TEST_F(ConstructionTest, CopyingAndAssigningCarryTheValueAndLeaveTheFlag) {
  const Integer failed(2'000'000'000);
  ASSERT_TRUE(nan);
  nan = false;
  // The copy is under test.
  // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
  const Integer copy(failed);
  Integer assigned(5);
  assigned = failed;
  EXPECT_EQ(copy.value(), 1);
  EXPECT_EQ(assigned.value(), 1);
  EXPECT_FALSE(nan);

  nan = true;
  // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
  const Integer twelve_copy(Integer(12));
  assigned = twelve_copy;
  { [[maybe_unused]] const Integer destroyed(5); }
  EXPECT_EQ(assigned.value(), 12);
  EXPECT_TRUE(nan);
}

TEST_F(ConstructionTest, AssigningANumberAppliesTheRangeRuleFirst) {
  Integer x(7);
  x = 1'000'000'001;
  ExpectOutcome(x, kNanResult);
  x = 5'000'000'000LL;
  ExpectOutcome(x, kNanResult);
  x = 12;
  x += static_cast<unsigned char>(200);
  ExpectOutcome(x, 212);
}

TEST_F(ConstructionTest, AssignmentReturnsTheObjectAssignedTo) {
  Integer x;
  Integer y;
  (y = x = Integer(9)) = Integer(3);
  EXPECT_EQ(x.value(), 9);
  EXPECT_EQ(y.value(), 3);

  Integer self(6);
  const Integer& alias = self;
  self = alias;
  EXPECT_EQ(self.value(), 6);
}

}  // namespace
}  // namespace checked::testing
