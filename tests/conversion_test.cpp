// Conversions from every integer type, and the standard library's hooks at
// run time: hashing and three-way comparison.

#include <gtest/gtest.h>

#include <climits>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>

#include "integer/INTEGER.h"
#include "tests/test_support.h"

namespace checked::testing {
namespace {

using ConversionTest = IntegerTest;

#ifdef __SIZEOF_INT128__
// GCC and Clang warn about __int128 in pedantic builds; __extension__ silences that. The 2^64 row
// needs the same guard, since the alias exists only under it.
__extension__ using Int128 = __int128;  // An extension, and as such fine.
#endif

// The fixed underlying type gives both enumerators 64 bits, so kWide keeps 2^32 + 5. kSmall has
// the same type but fits, which shows that the value decides the outcome and not the type.
enum Wide : unsigned long long { kWide = 4'294'967'301ULL, kSmall = 7 };
// With no fixed type, the negative enumerator forces a signed underlying type, so -3 must arrive
// with its sign.
enum Plain { kPlain = -3 };

// Each row builds an Integer from one value of one type. A test that saw the
// value only after a conversion to long or to 32 bits would keep the wrapped
// or truncated value given in the comment.
TEST_F(ConversionTest, EveryIntegerTypeIsTestedOnItsWholeValue) {
  struct Row {
    const char* what;
    // A captureless lambda converts to this pointer. The conversion under test therefore runs when
    // the loop calls it, not while the table is being built, where one row's failure would raise
    // the flag for the others.
    Integer (*build)();
    Outcome expected;
  };
  // Most failing values wrap to a number inside the range, so a truncating conversion would look
  // like a success: 5,000,000,000 - 2^32 = 705,032,704. The rows at 1,000,000,000 and
  // 1,000,000,001 pin the limit itself.
  const Row rows[] = {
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
    // A failed conversion raises the shared flag. Lowering it before build() means that whatever
    // is found afterwards comes from this row alone.
    nan = false;
    ExpectOutcome(row.build(), row.expected);
  }
}

// The plain number is converted to Integer first, on either side of the operator; 3 + x would not
// compile with a member operator+ alone.
TEST_F(ConversionTest, NumbersOfAnyTypeConvertAsOperands) {
  const Integer x(7);
  ExpectOutcome(x + 3U, 10);
  ExpectOutcome(3 + x, 10);
  ExpectOutcome(x * static_cast<short>(-2), -14);
  // An operand out of range enters as a NaN result, 1 with the flag raised.
  const Integer sum = x + 5'000'000'000LL;
  // The sum is 7 + 1: arithmetic goes on with the held 1, and only the flag marks the result as
  // NaN.
  EXPECT_EQ(sum.value(), 8);
  EXPECT_EQ(Print(sum), "NAN");
  const Integer difference = x - ULLONG_MAX;  // Not 7 - (-1).
  // 7 - 1 = 6; an operand wrapped to -1 would have given 8.
  EXPECT_EQ(difference.value(), 6);
  EXPECT_EQ(Print(difference), "NAN");

  Integer assigned;
  assigned = 5'000'000'000LL;
  ExpectOutcome(assigned, kNanResult);
  assigned = 7;
  // 200 must stay unsigned: read as a signed char it would be -56, and the result -49.
  assigned += static_cast<unsigned char>(200);
  ExpectOutcome(assigned, 207);
}

TEST_F(ConversionTest, HashAgreesWithEqualityAndLeavesTheFlag) {
  std::unordered_map<Integer, int> counts;
  for (const long value : {3L, -3L, 3L, 1'000'000'000L, 3L}) {
    ++counts[Integer(value)];
  }
  // Checked before the lookups below, because operator[] inserts a missing key and would change
  // the size.
  EXPECT_EQ(counts.size(), 3U);
  EXPECT_EQ(counts[Integer(3)], 3);
  EXPECT_EQ(counts[Integer(-3)], 1);

  // A NaN result holds 1 and hashes as 1; hashing never lowers the flag.
  const Integer failed(2'000'000'000);
  // 2,000,000,000 is out of range. The test stops here if the flag is down, as the checks below
  // would then prove nothing.
  ASSERT_TRUE(nan);
  EXPECT_EQ(std::hash<Integer>{}(failed), std::hash<Integer>{}(Integer(1)));
  EXPECT_TRUE(nan);
}

TEST_F(ConversionTest, ThreeWayComparisonAgreesWithTheSixOperators) {
  // Both ends of the range are included: their difference, 2,000,000,000, is itself out of range,
  // so a comparison made by checked subtraction would fail on that pair.
  const long values[] = {-1'000'000'000, -65'536,      -1, 0, 1,
                         65'535,         1'000'000'000};
  for (const long l : values) {
    for (const long r : values) {
      SCOPED_TRACE(::testing::Message() << l << " <=> " << r);
      const Integer left(l);
      const Integer right(r);
      const std::strong_ordering order = left <=> right;
      EXPECT_EQ(order == std::strong_ordering::less, left < right);
      EXPECT_EQ(order == std::strong_ordering::equal, left == right);
      EXPECT_EQ(order == std::strong_ordering::greater, left > right);
      EXPECT_EQ(std::is_lteq(order), left <= right);
      EXPECT_EQ(std::is_gteq(order), left >= right);
      EXPECT_EQ(std::is_neq(order), left != right);
      // The built-in comparison of the longs is an independent reference; the checks above show
      // only that the Integer operators agree with each other.
      EXPECT_EQ(order, l <=> r);
    }
  }
  // Comparing must not raise the flag for any pair, the two ends included.
  EXPECT_FALSE(nan);
}

}  // namespace
}  // namespace checked::testing
