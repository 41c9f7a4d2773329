// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

// Comparison and hashing: the relational operators, operator|| and <=> as
// one grid, then against exact order over many pairs; the hash beside ==.

#include <gtest/gtest.h>

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_set>

#ifdef CHECKED_HAVE_BOOST
#include <boost/container_hash/hash.hpp>
#include <boost/unordered_set.hpp>
#endif

#include "checked/integer.h"
#include "test_support.h"

namespace checked::testing {
namespace {

using ComparisonTest = IntegerTest;

// One past the largest value an Integer accepts, so constructing from it also raises the flag.
constexpr long kNanInput = 1'000'000'001;  // Builds a NaN result, holding 1.

// Each row states the answer of every operator for one pair. Several pairs differ only above their
// low 16 bits, such as 65,537 and 1, or 65,536 and 0: a comparison of the low halves alone would
// call them equal. The rows with kNanInput show that a NaN result compares as the plain value 1,
// so it equals 1 and exceeds 0.
TEST_F(ComparisonTest, Grid) {
  struct Row {
    long left;
    long right;
    // `either` is the answer of ||, false only where both sides hold 0.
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
    // The flag stays up once raised, so a kNanInput row would otherwise leak into the rows after
    // it.
    nan = false;
    const Integer left(row.left);
    const Integer right(row.right);
    // Read after both constructions, since a kNanInput operand has already raised the flag by
    // then. The last check of the row compares with this state, not with false.
    const bool raised = nan;
    EXPECT_EQ(left < right, row.lt);
    EXPECT_EQ(left <= right, row.le);
    EXPECT_EQ(left > right, row.gt);
    EXPECT_EQ(left >= right, row.ge);
    EXPECT_EQ(left == right, row.eq);
    EXPECT_EQ(left != right, row.ne);
    EXPECT_EQ(left || right, row.either);
    const std::strong_ordering order = left <=> right;
    EXPECT_EQ(std::is_lt(order), row.lt);
    EXPECT_EQ(std::is_eq(order), row.eq);
    EXPECT_EQ(std::is_gt(order), row.gt);
    EXPECT_EQ(nan, raised) << "comparisons never touch the flag";
  }
}

TEST_F(ComparisonTest, AllFollowSignedOrderOverManyPairs) {
  // The lambda gets each pair twice, as Integers and as 64-bit numbers, and the built-in operators
  // on the numbers supply the expected answers.
  ForEveryPair([](const Integer& a, const Integer& b, std::int64_t l,
                  std::int64_t r) {
    return (a < b) == (l < r) && (a <= b) == (l <= r) && (a > b) == (l > r) &&
           (a >= b) == (l >= r) && (a == b) == (l == r) &&
           (a != b) == (l != r) && (a <=> b) == (l <=> r) &&
           (a || b) == (l != 0 || r != 0) && !nan;
  });
}

// The hash is that of the value held, whatever the flag: a hash that saw
// the flag would file one value under two keys.
TEST_F(ComparisonTest, HashIsTheValuesHashWithTheFlagEitherWay) {
  const long values[] = {0,       1,           -1,           12,
                         -4,      65'536,      1'000'000'000, -1'000'000'000,
                         kNanInput};
  for (const long value : values) {
    for (const bool raised : {false, true}) {
      SCOPED_TRACE(::testing::Message() << value
                                        << (raised ? ", flag raised" : ""));
      // Lowered first, then set to `raised` only after construction, because building from
      // kNanInput raises it. This order lets a NaN result be hashed with the flag down as well.
      nan = false;
      const Integer integer(value);
      const std::int32_t held = integer.value();
      nan = raised;
      // Hashes the value held, not the input: for kNanInput that is the hash of 1.
      const std::size_t expected = std::hash<std::int32_t>{}(held);
      EXPECT_EQ(std::hash<Integer>{}(integer), expected);
      EXPECT_EQ(hash_value(integer), expected);
      EXPECT_EQ(nan, raised) << "hashing never touches the flag";
    }
  }
}

TEST_F(ComparisonTest, UnorderedContainersFileEqualValuesTogether) {
  std::unordered_set<Integer> standard;
#ifdef CHECKED_HAVE_BOOST
  boost::unordered_set<Integer> boosted;
  // A standard container with Boost's hasher, so boost::hash is also tried outside Boost's own
  // containers.
  std::unordered_set<Integer, boost::hash<Integer> > boost_hashed;
#endif
  // Six insertions with 3 given three times leave four distinct values: 3, -3, 1,000,000,000 and
  // 1.
  for (const long value : {3L, -3L, 3L, 1'000'000'000L, 3L, 1L}) {
    standard.insert(Integer(value));
#ifdef CHECKED_HAVE_BOOST
    boosted.insert(Integer(value));
    boost_hashed.insert(Integer(value));
#endif
  }
  nan = true;  // A raised flag changes no lookup.
  EXPECT_EQ(standard.size(), 4U);
  EXPECT_EQ(standard.count(Integer(3)), 1U);
#ifdef CHECKED_HAVE_BOOST
  EXPECT_EQ(boosted.size(), 4U);
  EXPECT_EQ(boosted.count(Integer(-3)), 1U);
  EXPECT_EQ(boost_hashed.size(), 4U);
  // boost::hash reaches a class type through its hash_value, found by argument-dependent lookup,
  // so the two must agree.
  EXPECT_EQ(boost::hash<Integer>{}(Integer(12)), hash_value(Integer(12)));
#endif
}

}  // namespace
}  // namespace checked::testing
