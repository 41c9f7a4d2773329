// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

// Unary plus and minus, the increments and decrements, and operator~.

#include <gtest/gtest.h>

#include "checked/integer.h"
#include "test_support.h"

namespace checked::testing {
namespace {

using UnaryTest = IntegerTest;

// Runs each unary operator on one starting value per row and checks three outcomes: what the
// object holds afterwards, what the operator returned, and whether the nan flag went up. Results
// may reach 100'000'000 either way, while an object may hold up to 1'000'000'000, so rows can
// start outside the result range.
TEST_F(UnaryTest, Table) {
  // The two outcomes are separate because a postfix operator can fail in one and not the other.
  // For x++ on 100'000'000 the object becomes 1 but the old value comes back intact; on
  // -100'000'001 the object reaches -100'000'000 while the returned old value is out of range.
  struct Row {
    const char* name;
    // Takes the object by reference so the operator's side effect shows in the caller's object;
    // the lambdas capture nothing, which lets them convert to this pointer.
    Integer (*apply)(Integer&);
    long holds;
    std::int32_t object_after;  // 1 where the object became a NaN result
    std::int32_t returned;      // 1 where the returned value is a NaN result
    bool raises;
  };
  const auto prefix_increment = [](Integer& a) { return ++a; };
  const auto prefix_decrement = [](Integer& a) { return --a; };
  const auto postfix_increment = [](Integer& a) { return a++; };
  const auto postfix_decrement = [](Integer& a) { return a--; };
  const auto plus = [](Integer& a) { return +a; };
  // Minus accepts the full holding range, so 1'000'000'000 gives -1'000'000'000.
  const auto minus = [](Integer& a) { return -a; };
  // Here ~ changes the sign, so 4 gives -4 and not the bitwise -5, and unlike minus it fails
  // beyond 100'000'000.
  const auto negate = [](Integer& a) { return ~a; };
  const Row rows[] = {
      {"++x", prefix_increment, 12, 13, 13, false},
      {"++x", prefix_increment, 99'999'999, 100'000'000, 100'000'000, false},
      {"++x", prefix_increment, 100'000'000, 1, 1, true},
      {"++x", prefix_increment, 500'000'000, 1, 1, true},
      {"++x", prefix_increment, -100'000'001, -100'000'000, -100'000'000,
       false},
      {"--x", prefix_decrement, 13, 12, 12, false},
      {"--x", prefix_decrement, -99'999'999, -100'000'000, -100'000'000, false},
      {"--x", prefix_decrement, -100'000'000, 1, 1, true},
      {"--x", prefix_decrement, 100'000'001, 100'000'000, 100'000'000, false},
      {"x++", postfix_increment, 4, 5, 4, false},
      {"x++", postfix_increment, 99'999'999, 100'000'000, 99'999'999, false},
      {"x++", postfix_increment, 100'000'000, 1, 100'000'000, true},
      {"x++", postfix_increment, 100'000'001, 1, 1, true},
      {"x++", postfix_increment, -100'000'000, -99'999'999, -100'000'000,
       false},
      {"x++", postfix_increment, -100'000'001, -100'000'000, 1, true},
      {"x--", postfix_decrement, 5, 4, 5, false},
      {"x--", postfix_decrement, -99'999'999, -100'000'000, -99'999'999, false},
      {"x--", postfix_decrement, -100'000'000, 1, -100'000'000, true},
      {"x--", postfix_decrement, 100'000'000, 99'999'999, 100'000'000, false},
      {"x--", postfix_decrement, 100'000'001, 100'000'000, 1, true},
      {"+x", plus, 4, 4, 4, false},
      {"+x", plus, -1'000'000'000, -1'000'000'000, -1'000'000'000, false},
      {"-x", minus, 4, 4, -4, false},
      {"-x", minus, 1'000'000'000, 1'000'000'000, -1'000'000'000, false},
      {"-x", minus, -1'000'000'000, -1'000'000'000, 1'000'000'000, false},
      {"~x", negate, 4, 4, -4, false},
      {"~x", negate, 100'000'000, 100'000'000, -100'000'000, false},
      {"~x", negate, -100'000'000, -100'000'000, 100'000'000, false},
      {"~x", negate, 100'000'001, 100'000'001, 1, true},
      {"~x", negate, -100'000'001, -100'000'001, 1, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.name << " on " << row.holds);
    // The flag outlives a row that raises it, so it must be lowered before the next one.
    nan = false;
    Integer object(row.holds);
    const Integer returned = row.apply(object);
    EXPECT_EQ(object.value(), row.object_after);
    EXPECT_EQ(returned.value(), row.returned);
    // A value of 1 may be genuine; only the flag tells it from a NaN result.
    EXPECT_EQ(nan, row.raises);
  }
}

TEST_F(UnaryTest, PostfixYieldsTheOldValueInsideAnExpression) {
  const Integer x(12);
  Integer y(4);
  // The sum uses the old 4, giving 12 + 4 = 16, and y is 5 afterwards.
  ExpectOutcome(x + y++, 16);
  ExpectOutcome(y, 5);
  ExpectOutcome(x + y--, 17);
  ExpectOutcome(y, 4);
}

// If the operator returned a reference, x would end at 9.
TEST_F(UnaryTest, PrefixReturnsACopy) {
  Integer x(7);
  ++(++x);  // The outer increment changes only the returned copy.
  ExpectOutcome(x, 8);
}

// The limit itself is a valid result; the step to 100'000'001 is the first to fail.
TEST_F(UnaryTest, RepeatedIncrementsReachTheLimitThenFail) {
  Integer x(99'999'999);
  ++x;
  ExpectOutcome(x, 100'000'000);
  ++x;
  ExpectOutcome(x, kNanResult);
}

}  // namespace
}  // namespace checked::testing
