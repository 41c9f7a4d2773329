// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

// The bulk kernels against the scalar operators, element by element: every
// kernel set this machine runs, at every length across the vector and block
// boundaries, in place and out of place; then what the public functions add
// (the flag, the size checks, overlapping spans, the floating-point state).

#include "checked/bulk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cstddef>
#include <cstdint>
#include <new>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "checked/integer.h"
#include "bulk_kernels.h"
#include "test_support.h"

namespace checked::testing {
namespace {

using BulkTest = IntegerTest;
using detail::bulk::Kernels;

// Each limit and its neighbours, 0, the divisors +-1, the factors whose
// products lie around +-100,000,000 and the quotients around it; with their
// negations.
std::vector<std::int32_t> EdgeOperands() {
  const std::int32_t edges[] = {
      0,           1,           2,
      3,           7,           9'999,
      10'000,      10'001,      46'341,
      65'536,      131'072,     99'999'999,
      100'000'000, 100'000'001, 200'000'001,
      200'000'002, 499'999'999, 500'000'000,
      500'000'001, 999'999'999, 1'000'000'000,
  };
  std::vector<std::int32_t> operands;
  for (const std::int32_t edge : edges) {
    operands.push_back(edge);
    if (edge != 0) {
      operands.push_back(-edge);
    }
  }
  return operands;
}

std::vector<Integer> Integers(const std::vector<std::int32_t>& values) {
  return {values.begin(), values.end()};
}

std::vector<std::int32_t> Values(std::span<const Integer> integers) {
  std::vector<std::int32_t> values(integers.size());
  std::transform(integers.begin(), integers.end(), values.begin(),
                 [](const Integer& integer) { return integer.value(); });
  return values;
}

// `count` operand pairs, the pairs of edge operands in turn from `start`.
struct Operands {
  std::vector<Integer> left;
  std::vector<Integer> right;
};

Operands EdgePairs(std::size_t count, std::size_t start) {
  const std::vector<std::int32_t> edges = EdgeOperands();
  Operands operands;
  for (std::size_t i = start; i < start + count; ++i) {
    operands.left.emplace_back(edges[i % edges.size()]);
    operands.right.emplace_back(edges[i / edges.size() % edges.size()]);
  }
  return operands;
}

using Operator = Integer (*)(const Integer&, const Integer&);
using Bulk = void (*)(std::span<const Integer>, std::span<const Integer>,
                      std::span<Integer>);

struct Operation {
  const char* name;
  Operator scalar;
  detail::bulk::ElementKernel Kernels::*kernel;
  Bulk bulk;
};

const Operation kOperations[] = {
    {"add", [](const Integer& a, const Integer& b) { return a + b; },
     &Kernels::add, add},
    {"subtract", [](const Integer& a, const Integer& b) { return a - b; },
     &Kernels::subtract, subtract},
    {"multiply", [](const Integer& a, const Integer& b) { return a * b; },
     &Kernels::multiply, multiply},
    {"divide", [](const Integer& a, const Integer& b) { return a / b; },
     &Kernels::divide, divide},
    {"remainder", [](const Integer& a, const Integer& b) { return a % b; },
     &Kernels::remainder, remainder},
};

// What the scalar loop gives: the values, and whether any raised the flag.
struct Expected {
  std::vector<std::int32_t> values;
  bool failed = false;
};

Expected ScalarLoop(const Operation& operation, const Operands& operands) {
  Expected expected;
  for (std::size_t i = 0; i < operands.left.size(); ++i) {
    nan = false;
    expected.values.push_back(
        operation.scalar(operands.left[i], operands.right[i]).value());
    expected.failed = expected.failed || nan;
  }
  nan = false;
  return expected;
}

enum class Place { kApart, kOverLeft, kOverRight };

// Runs one kernel on `operands` with `out` apart from them or over one of
// them, and checks it against the scalar loop. An Integer past the end of
// `out` must stay as it was.
void CheckKernel(const Kernels& kernels, const Operation& operation,
                 const Operands& operands, Place place) {
  const Expected expected = ScalarLoop(operation, operands);
  const std::size_t count = operands.left.size();
  std::vector<Integer> left = operands.left;
  std::vector<Integer> right = operands.right;
  std::vector<Integer> apart(count);
  std::vector<Integer>& out = place == Place::kOverLeft    ? left
                              : place == Place::kOverRight ? right
                                                           : apart;
  out.emplace_back(12'345);
  const bool failed =
      (kernels.*operation.kernel)(left.data(), right.data(), out.data(), count);
  EXPECT_EQ(out.back().value(), 12'345) << "written past the end";
  out.pop_back();
  EXPECT_EQ(Values(out), expected.values);
  EXPECT_EQ(failed, expected.failed);
  if (place != Place::kOverLeft) {
    EXPECT_EQ(Values(left), Values(operands.left));
  }
  if (place != Place::kOverRight) {
    EXPECT_EQ(Values(right), Values(operands.right));
  }
  EXPECT_FALSE(nan) << "a kernel leaves the flag to its caller";
}

TEST_F(BulkTest, EveryKernelGivesWhatTheOperatorGivesAtEveryLength) {
  for (const Kernels* kernels : detail::bulk::AvailableForTest().run) {
    for (const Operation& operation : kOperations) {
      for (std::size_t count = 0; count <= 300; ++count) {
        const Operands operands = EdgePairs(count, count * 97);
        for (const Place place :
             {Place::kApart, Place::kOverLeft, Place::kOverRight}) {
          SCOPED_TRACE(::testing::Message()
                       << kernels->name << ' ' << operation.name << ", "
                       << count << " elements, out "
                       << (place == Place::kApart      ? "apart"
                           : place == Place::kOverLeft ? "over left"
                                                       : "over right"));
          CheckKernel(*kernels, operation, operands, place);
        }
      }
    }
  }
}

TEST_F(BulkTest, EveryKernelGivesWhatTheOperatorGivesForEveryEdgePair) {
  const std::size_t edges = EdgeOperands().size();
  const Operands operands = EdgePairs(edges * edges, 0);
  for (const Kernels* kernels : detail::bulk::AvailableForTest().run) {
    for (const Operation& operation : kOperations) {
      SCOPED_TRACE(::testing::Message()
                   << kernels->name << ' ' << operation.name);
      CheckKernel(*kernels, operation, operands, Place::kApart);
    }
  }
}

// The public functions raise the flag when an element fails, and never lower
// it; they run the kernels this machine picked.
TEST_F(BulkTest, TheFlagIsRaisedByAFailureAndNeverLowered) {
  for (const Operation& operation : kOperations) {
    for (const std::size_t count : {0U, 1U, 7U, 8U, 9U, 64U, 300U}) {
      for (const bool raised : {false, true}) {
        SCOPED_TRACE(::testing::Message()
                     << operation.name << ", " << count << " elements, flag "
                     << (raised ? "raised" : "lowered") << " before");
        const Operands operands = EdgePairs(count, count * 31);
        const Expected expected = ScalarLoop(operation, operands);
        std::vector<Integer> out(count);
        nan = raised;
        operation.bulk(operands.left, operands.right, out);
        EXPECT_EQ(nan, raised || expected.failed);
        EXPECT_EQ(Values(out), expected.values);
      }
    }
  }
}

// Outputs of 16 MiB and more are written past the caches, from the first
// 32-byte boundary on; one at 4 bytes past an 8-byte boundary is not. Each
// runs at every start within a 32-byte line, and at the unaligned one.
TEST_F(BulkTest, LargeOutputsGiveWhatTheOperatorGives) {
  constexpr std::size_t kCount = (std::size_t{16} << 20U) / sizeof(Integer) + 5;
  const Operands operands = EdgePairs(kCount + 3, 0);
  // Integers built 4 bytes into 8-byte aligned storage.
  std::vector<std::uint64_t> storage(kCount + 1);
  auto* const unaligned = reinterpret_cast<Integer*>(         // NOLINT
      reinterpret_cast<unsigned char*>(storage.data()) + 4);  // NOLINT
  for (std::size_t i = 0; i < kCount; ++i) {
    new (unaligned + i) Integer;
  }
  for (const Operation& operation : kOperations) {
    // What the operator gives for each element, and how many of the
    // elements before each one fail.
    std::vector<std::int32_t> expected;
    std::vector<std::size_t> failing_before = {0};
    for (std::size_t i = 0; i < operands.left.size(); ++i) {
      nan = false;
      expected.push_back(
          operation.scalar(operands.left[i], operands.right[i]).value());
      failing_before.push_back(failing_before.back() + (nan ? 1 : 0));
    }
    nan = false;
    for (const Kernels* kernels : detail::bulk::AvailableForTest().run) {
      std::vector<Integer> out(kCount + 3);
      for (std::size_t start = 0; start <= 4; ++start) {
        SCOPED_TRACE(::testing::Message()
                     << kernels->name << ' ' << operation.name << ", start "
                     << start);
        const std::size_t from = start % 4;
        Integer* const written = start == 4 ? unaligned : out.data() + from;
        const bool failed = (kernels->*operation.kernel)(
            operands.left.data() + from, operands.right.data() + from, written,
            kCount);
        std::size_t first_wrong = kCount;
        for (std::size_t i = 0; i < kCount && first_wrong == kCount; ++i) {
          if (written[i].value() != expected[from + i]) {
            first_wrong = i;
          }
        }
        EXPECT_EQ(first_wrong, kCount) << "the first element that differs";
        EXPECT_EQ(failed, failing_before[from + kCount] > failing_before[from]);
        EXPECT_FALSE(nan);
      }
    }
  }
}

// An `out` that overlaps an operand without being it gives what the index
// order loop gives, each element reading what the ones before it wrote.
TEST_F(BulkTest, PartlyOverlappingSpansGiveTheLoopsResult) {
  for (const Operation& operation : kOperations) {
    for (const std::size_t count : {1U, 9U, 65U, 300U}) {
      for (const std::ptrdiff_t shift : {-3, -1, 1, 3}) {
        SCOPED_TRACE(::testing::Message()
                     << operation.name << ", " << count
                     << " elements, out shifted by " << shift);
        const Operands operands = EdgePairs(count + 3, count);
        std::vector<Integer> expected = operands.left;
        std::vector<Integer> actual = operands.left;
        const std::size_t in_at = shift < 0 ? 3 : 0;
        const auto out_at = static_cast<std::size_t>(
            static_cast<std::ptrdiff_t>(in_at) + shift);
        const std::span<const Integer> right(operands.right.data(), count);
        for (std::size_t i = 0; i < count; ++i) {
          expected[out_at + i] =
              operation.scalar(expected[in_at + i], right[i]);
        }
        const bool failed = nan;
        nan = false;
        operation.bulk(std::span(actual).subspan(in_at, count), right,
                       std::span(actual).subspan(out_at, count));
        EXPECT_EQ(Values(actual), Values(expected));
        EXPECT_EQ(nan, failed);
        nan = false;
      }
    }
  }
}

TEST_F(BulkTest, SpansOfDifferentSizesAreRefusedBeforeAnythingHappens) {
  const std::vector<Integer> three = Integers({1, 2, 3});
  const std::vector<Integer> four = Integers({1, 2, 3, 1'000'000'000});
  struct Row {
    std::size_t left;
    std::size_t right;
    std::size_t out;
  };
  const Row rows[] = {{3, 4, 3}, {4, 3, 3}, {3, 3, 4}, {4, 4, 3}};
  for (const Operation& operation : kOperations) {
    for (const Row& row : rows) {
      for (const bool raised : {false, true}) {
        SCOPED_TRACE(::testing::Message()
                     << operation.name << ' ' << row.left << ", " << row.right
                     << " into " << row.out << ", flag "
                     << (raised ? "raised" : "lowered"));
        std::vector<Integer> out = Integers({7, 7, 7, 7});
        nan = raised;
        try {
          operation.bulk(std::span(four).first(row.left),
                         std::span(four).first(row.right),
                         std::span(out).first(row.out));
          ADD_FAILURE() << "no exception";
        } catch (const std::invalid_argument& error) {
          const std::string what = error.what();
          EXPECT_NE(what.find(operation.name), std::string::npos) << what;
          EXPECT_NE(what.find('3'), std::string::npos) << what;
          EXPECT_NE(what.find('4'), std::string::npos) << what;
        }
        EXPECT_EQ(Values(out), (std::vector<std::int32_t>{7, 7, 7, 7}));
        EXPECT_EQ(nan, raised);
      }
    }
  }
  for (const bool raised : {false, true}) {
    nan = raised;
    EXPECT_THROW(static_cast<void>(dot(three, four)), std::invalid_argument);
    EXPECT_EQ(nan, raised);
  }
}

// Reductions ----------------------------------------------------------------

// What `Integer s; for (...) s += term(i);` gives, value and flag.
template <typename Term>
Expected ScalarReduction(std::size_t count, Term term) {
  Expected expected;
  nan = false;
  Integer total;
  for (std::size_t i = 0; i < count; ++i) {
    total += term(i);
  }
  expected.values = {total.value()};
  expected.failed = nan;
  nan = false;
  return expected;
}

// Long enough that the reductions leave their largest blocks for smaller
// ones and come back to them more than once.
constexpr int kSequenceLength = 9'000;

// Sequences whose sums cross the limits and come back: every failing step
// starts the sum again from 1.
std::vector<std::vector<std::int32_t>> Sequences() {
  std::mt19937 random(20261222);
  const auto uniform = [&random](std::int32_t low, std::int32_t high) {
    return std::uniform_int_distribution<std::int32_t>(low, high)(random);
  };
  std::vector<std::vector<std::int32_t>> sequences(8);
  for (int i = 0; i < kSequenceLength; ++i) {
    // Climbs past the upper limit, then the lower one, and again.
    sequences[0].push_back(i % 200 < 100 ? 30'000'000 : -30'000'000);
    // Hovers at the upper limit, crossing it back and forth.
    sequences[1].push_back(i == 0 ? 999'999'990 : uniform(-12, 12));
    // Small terms and about 1 in 100 a whole limit.
    sequences[2].push_back(
        uniform(0, 99) == 0
            ? (uniform(0, 1) == 0 ? 1'000'000'000 : -1'000'000'000)
            : uniform(-1'000, 1'000));
    // Anywhere in the range.
    sequences[3].push_back(uniform(-1'000'000'000, 1'000'000'000));
    // The edge operands in turn.
    sequences[4].push_back(
        EdgeOperands()[static_cast<std::size_t>(i) % EdgeOperands().size()]);
    // Terms around what a block of 256, 64 or 8 may hold at a sum near 0.
    const int kind = uniform(0, 7);
    const std::int32_t size = kind == 0  ? uniform(124'999'990, 125'000'010)
                              : kind < 4 ? uniform(15'624'990, 15'625'010)
                                         : uniform(3'906'240, 3'906'260);
    sequences[5].push_back(uniform(0, 1) == 0 ? size : -size);
    // Of one sign, just beyond what a block of 64, or of 256, may hold at a
    // sum near 0: 64, or 256, of them leave the range.
    sequences[6].push_back(15'700'000);
    sequences[7].push_back(i % 1'000 < 500 ? 3'950'000 : -3'950'000);
  }
  return sequences;
}

TEST_F(BulkTest, SumsGiveWhatTheLoopGives) {
  for (const Kernels* kernels : detail::bulk::AvailableForTest().run) {
    const auto sequences = Sequences();
    for (std::size_t which = 0; which < sequences.size(); ++which) {
      const std::vector<Integer> values = Integers(sequences[which]);
      for (std::size_t count = 0; count <= values.size();
           count += count < 300 ? 1 : 100) {
        SCOPED_TRACE(::testing::Message()
                     << kernels->name << ", sequence " << which << ", " << count
                     << " terms");
        const Expected expected = ScalarReduction(
            count, [&values](std::size_t i) { return values[i]; });
        bool failed = false;
        EXPECT_EQ(kernels->sum(values.data(), count, failed),
                  expected.values.front());
        EXPECT_EQ(failed, expected.failed);
      }
    }
  }
}

// Products that fail, or reach the narrow limit, and sums of them that cross
// the limits and come back.
TEST_F(BulkTest, DotProductsGiveWhatTheLoopGives) {
  const auto sequences = Sequences();
  std::vector<Operands> pairs;
  // Each sequence against one of small factors and one of its own reversal.
  for (const auto& sequence : sequences) {
    Operands small;
    Operands reversed;
    for (std::size_t i = 0; i < sequence.size(); ++i) {
      small.left.emplace_back(sequence[i] / 20);
      small.right.emplace_back(static_cast<std::int32_t>(i % 41) - 20);
      reversed.left.emplace_back(sequence[i]);
      reversed.right.emplace_back(sequence[sequence.size() - 1 - i]);
    }
    pairs.push_back(small);
    pairs.push_back(reversed);
  }
  // Products at +-100,000,000 and just beyond it.
  pairs.push_back(EdgePairs(static_cast<std::size_t>(kSequenceLength), 0));
  Operands limits;
  for (int i = 0; i < kSequenceLength; ++i) {
    limits.left.emplace_back(i % 3 == 0 ? 10'001 : 10'000);
    limits.right.emplace_back(i % 20 < 10 ? 10'000 : -10'000);
  }
  pairs.push_back(limits);
  // Runs of products of 20,000,000 to 30,000,000, beyond what a block of 64
  // may hold at a sum near 0 but within twice that, climbing past a limit.
  Operands runs;
  for (int i = 0; i < kSequenceLength; ++i) {
    runs.left.emplace_back(i % 200 < 100 ? 5'000 : -5'000);
    runs.right.emplace_back(4'000 + i % 2'001);
  }
  pairs.push_back(runs);
  // Products of 3,950,000, just beyond what a block of 256 may hold at a sum
  // near 0 but within what a block of 64 may, 500 of one sign at a time.
  Operands beyond_a_block;
  for (int i = 0; i < kSequenceLength; ++i) {
    beyond_a_block.left.emplace_back(i % 1'000 < 500 ? 1'975 : -1'975);
    beyond_a_block.right.emplace_back(2'000);
  }
  pairs.push_back(beyond_a_block);
  for (const Kernels* kernels : detail::bulk::AvailableForTest().run) {
    for (std::size_t which = 0; which < pairs.size(); ++which) {
      const Operands& operands = pairs[which];
      for (std::size_t count = 0; count <= operands.left.size();
           count += count < 300 ? 1 : 100) {
        SCOPED_TRACE(::testing::Message()
                     << kernels->name << ", pairs " << which << ", " << count
                     << " terms");
        const Expected expected =
            ScalarReduction(count, [&operands](std::size_t i) {
              return operands.left[i] * operands.right[i];
            });
        bool failed = false;
        EXPECT_EQ(kernels->dot(operands.left.data(), operands.right.data(),
                               count, failed),
                  expected.values.front());
        EXPECT_EQ(failed, expected.failed);
      }
    }
  }
}

TEST_F(BulkTest, ReductionsRaiseTheFlagOnAFailureAndNeverLowerIt) {
  const std::vector<Integer> passing = Integers({1, 2, 3});
  const std::vector<Integer> failing = Integers({900'000'000, 200'000'000, 5});
  for (const bool raised : {false, true}) {
    SCOPED_TRACE(raised ? "raised before" : "lowered before");
    nan = raised;
    EXPECT_EQ(sum(passing).value(), 6);
    EXPECT_EQ(nan, raised);
    EXPECT_EQ(dot(passing, passing).value(), 14);
    EXPECT_EQ(nan, raised);
    nan = raised;
    EXPECT_EQ(sum(failing).value(), 6);
    EXPECT_TRUE(nan);
    nan = raised;
    // Both larger products fail and count as 1.
    EXPECT_EQ(dot(failing, passing).value(), 1 + 1 + 15);
    EXPECT_TRUE(nan);
  }
}

// Division may go through floating point; the caller's rounding mode and
// exception flags come out as they went in.
TEST_F(BulkTest, DivisionLeavesTheFloatingPointStateAlone) {
  const Operands operands = EdgePairs(300, 0);
  // Valgrind keeps no status flags; there only the rounding mode is checked.
  std::feraiseexcept(FE_INEXACT);
  const bool flags_kept = std::fetestexcept(FE_INEXACT) != 0;
  for (const int rounding :
       {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    for (const int raised : {0, FE_INEXACT}) {
      SCOPED_TRACE(::testing::Message()
                   << "rounding " << rounding << ", flags " << raised);
      ASSERT_EQ(std::fesetround(rounding), 0);
      std::feclearexcept(FE_ALL_EXCEPT);
      if (raised != 0) {
        std::feraiseexcept(raised);
      }
      std::vector<Integer> quotients(operands.left.size());
      std::vector<Integer> remainders(operands.left.size());
      divide(operands.left, operands.right, quotients);
      remainder(operands.left, operands.right, remainders);
      if (flags_kept) {
        EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), raised);
      }
      EXPECT_EQ(std::fegetround(), rounding);
      std::fesetround(FE_TONEAREST);
      EXPECT_EQ(Values(quotients), ScalarLoop(kOperations[3], operands).values);
      EXPECT_EQ(Values(remainders),
                ScalarLoop(kOperations[4], operands).values);
      nan = false;
    }
  }
}

}  // namespace
}  // namespace checked::testing
