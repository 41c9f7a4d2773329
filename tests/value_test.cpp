// Construction, the range rule, the NaN flag's lifecycle and output format.

#include <gtest/gtest.h>

#include <climits>
#include <sstream>

#include "integer/INTEGER.h"
#include "tests/test_support.h"

namespace checked::testing {
namespace {

using IntegerValueTest = IntegerTest;

// A number from -1'000'000'000 to 1'000'000'000, ends included, is held as given. One step further
// the object holds 1 and the nan flag goes up.
TEST_F(IntegerValueTest, ConstructionAppliesTheRangeRule) {
  struct Row {
    long first;
    std::int32_t held;
    bool raises;
  };
  const Row rows[] = {
      {0, 0, false},
      {1, 1, false},
      {12, 12, false},
      {-4, -4, false},
      {1'000'000'000, 1'000'000'000, false},
      {-1'000'000'000, -1'000'000'000, false},
      {1'000'000'001, 1, true},
      {-1'000'000'001, 1, true},
      {INT32_MAX, 1, true},
      {INT32_MIN, 1, true},
      // The extremes of long, 32 or 64 bits wide; wider values are in the
      // conversion tests.
      {LONG_MAX, 1, true},
      {LONG_MIN, 1, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.first);
    // Lowers what an earlier out-of-range row raised, or the next valid row would fail.
    nan = false;
    const Integer built(row.first);
    EXPECT_EQ(built.value(), row.held);
    // Separates the row that really holds 1 from those where 1 stands for a failure.
    EXPECT_EQ(nan, row.raises);
  }
}

TEST_F(IntegerValueTest, DefaultConstructionHoldsZeroAndLeavesTheFlag) {
  EXPECT_EQ(Integer().value(), 0);
  EXPECT_FALSE(nan);
  // With the flag already up, default construction must not lower it either.
  nan = true;
  EXPECT_EQ(Integer().value(), 0);
  EXPECT_TRUE(nan);
}

// Printing while the flag is up writes NAN and lowers the flag. The object itself keeps no mark of
// its failure, so the second print shows the stored 1.
TEST_F(IntegerValueTest, NanResultPrintsNanOnceThenOne) {
  const Integer failed(1'000'000'001);
  EXPECT_EQ(Print(failed), "NAN");
  EXPECT_FALSE(nan);
  EXPECT_EQ(Print(failed), "1");
}

TEST_F(IntegerValueTest, CopyAssignmentDestructionAndTextKeepTheFlagRaised) {
  const Integer failed(2'000'000'000);
  ASSERT_TRUE(nan);

  // The copy is under test.
  // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
  const Integer copy(failed);
  EXPECT_EQ(copy.value(), 1);
  Integer assigned;
  // Assigning a valid value leaves the flag up, although the object now holds 12.
  assigned = Integer(12);
  { [[maybe_unused]] const Integer destroyed(5); }
  std::ostringstream text;
  // Only plain text is inserted here, so no Integer output takes place to lower the flag.
  text << "caption: ";
  EXPECT_TRUE(nan);

  EXPECT_EQ(Print(assigned), "NAN");  // Any Integer reports the pending NaN.
  EXPECT_EQ(Print(assigned), "12");
}

TEST_F(IntegerValueTest, CopyOfNanResultHoldsOneAndRaisesNothing) {
  const Integer failed(-1'000'000'001);
  // This print must come before the copy: it lowers the flag, so a raised flag afterwards could
  // only come from copying.
  EXPECT_EQ(Print(failed), "NAN");
  // The copy is under test.
  // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
  const Integer copy(failed);
  EXPECT_FALSE(nan);
  EXPECT_EQ(Print(copy), "1");
}

// The number passes the range rule on its way into x, so the old 7 is replaced by 1 and the flag
// goes up.
TEST_F(IntegerValueTest, AssigningAnOutOfRangeNumberAssignsANanResult) {
  Integer x(7);
  x = 1'000'000'001;
  EXPECT_EQ(x.value(), 1);
  EXPECT_EQ(Print(x), "NAN");
}

TEST_F(IntegerValueTest, AssignmentReturnsTheObjectAssignedTo) {
  Integer x;
  Integer y;
  (y = x = Integer(9)) = Integer(3);
  // The chain sets x and then y to 9 and yields y itself, so the outer assignment changes y to 3
  // and leaves x alone. Had assignment returned a copy, y would still be 9.
  EXPECT_EQ(x.value(), 9);
  EXPECT_EQ(y.value(), 3);

  Integer self(6);
  // The alias makes source and target the same object, which must keep its value.
  const Integer& alias = self;
  self = alias;
  EXPECT_EQ(self.value(), 6);

  std::ostringstream out;
  // The parentheses are needed because << binds more tightly than =.
  out << (x = Integer(-8));
  EXPECT_EQ(out.str(), "-8");
}

// The flag is a single state, so two failures leave one pending NAN. The first print uses it up
// and the second shows the stored 1.
TEST_F(IntegerValueTest, TheFlagDoesNotCount) {
  const Integer first(1'000'000'001);
  const Integer second(-1'000'000'001);
  EXPECT_EQ(Print(first), "NAN");
  EXPECT_EQ(Print(second), "1");
}

TEST_F(IntegerValueTest, OutputIsPlainDecimal) {
  struct Row {
    long held;
    const char* printed;
  };
  const Row rows[] = {
      {0, "0"},
      {7, "7"},
      {-4, "-4"},
      {1'000'000'000, "1000000000"},
      {-1'000'000'000, "-1000000000"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.held);
    // No reset is needed between rows: each value is within the holding range, so none raises the
    // flag.
    EXPECT_EQ(Print(Integer(row.held)), row.printed);
  }
}

// The value is inserted as a signed 32-bit number under whatever base the
// stream is set to; "NAN" is text in every base.
TEST_F(IntegerValueTest, OutputFollowsTheStreamsBase) {
  struct Row {
    std::ios_base::fmtflags flags;
    long held;
    const char* printed;
  };
  const Row rows[] = {
      {std::ios_base::dec, 255, "255"},
      {std::ios_base::hex, 255, "ff"},
      {std::ios_base::oct, 255, "377"},
      {std::ios_base::hex | std::ios_base::showbase, 255, "0xff"},
      {std::ios_base::hex | std::ios_base::uppercase, 1'000'000'000,
       "3B9ACA00"},
      {std::ios_base::dec | std::ios_base::showpos, 7, "+7"},
      // Two's complement of 32 bits, not of a wider type.
      {std::ios_base::hex, -1, "ffffffff"},
      {std::ios_base::oct, -8, "37777777770"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message()
                 << row.held << " under " << std::hex << row.flags);
    std::ostringstream out;
    // Replaces the whole flag set, defaults included, so each row's output depends on its own
    // flags alone.
    out.flags(row.flags);
    out << Integer(row.held);
    EXPECT_EQ(out.str(), row.printed);
    // Insertion must leave the caller's formatting as it found it.
    EXPECT_EQ(out.flags(), row.flags);
  }
  std::ostringstream out;
  out << std::hex;
  // With the flag up, 255 comes out as NAN and not as ff.
  nan = true;
  out << Integer(255);
  EXPECT_EQ(out.str(), "NAN");
}

// Insertions run from left to right, so twelve meets the raised flag and prints NAN, then four
// prints normally. The flag says nothing about which value failed: twelve still holds a valid 12.
TEST_F(IntegerValueTest, ChainedOutputReportsTheNanOnTheFirstValueOnly) {
  const Integer twelve(12);
  const Integer four(4);
  nan = true;
  std::ostringstream out;
  out << "x: " << twelve << ' ' << four;
  EXPECT_EQ(out.str(), "x: NAN 4");
  EXPECT_FALSE(nan);
}

TEST_F(IntegerValueTest, OutputLowersTheFlagEvenWhenTheStreamFails) {
  std::ostringstream out;
  // A stream with badbit set writes nothing, yet inserting an Integer still uses up the pending
  // NaN, so a later print will not report it.
  out.setstate(std::ios_base::badbit);
  nan = true;
  out << Integer(3);
  EXPECT_FALSE(nan);
}

}  // namespace
}  // namespace checked::testing
