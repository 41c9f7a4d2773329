// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

// The bulk kernels against the scalar operators, element by element and byte
// for byte: every kernel set this machine runs, at every length across the
// vector and block boundaries, in place and out of place, cached and
// streamed; then what the public functions add (the flag, the size checks,
// overlapping spans, the floating-point state).

#include "checked/bulk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iostream>
#include <new>
#include <numeric>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bulk_kernels.h"
#include "checked/integer.h"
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

// Fills the unused bytes of each Integer with a pattern no Integer of the
// library's holds, keeping the values: a kernel reads values alone.
void ScribbleUnused(std::span<Integer> integers) {
  for (Integer& integer : integers) {
    const std::int32_t words[2] = {integer.value(),
                                   static_cast<std::int32_t>(0xA5A5A5A5U)};
    std::memcpy(static_cast<void*>(&integer), words, sizeof(words));
  }
}

// Fills every byte, the values' too.
void Scribble(std::span<Integer> integers) {
  if (integers.empty()) {
    return;  // data() may be null
  }
  std::memset(static_cast<void*>(integers.data()), 0x5A, integers.size_bytes());
}

// Whether `integers` equal, byte for byte, Integers freshly built from
// `values`.
bool SameBytes(std::span<const Integer> integers,
               const std::vector<std::int32_t>& values) {
  const std::vector<Integer> fresh = Integers(values);
  return integers.size() == fresh.size() &&
         (fresh.empty() ||
          std::memcmp(static_cast<const void*>(integers.data()),
                      static_cast<const void*>(fresh.data()),
                      integers.size_bytes()) == 0);
}

// The kernel sets this machine runs.
const std::vector<const Kernels*>& Sets() {
  return detail::bulk::AvailableForTest().run;
}

// Names the sets it runs and those built that this machine cannot run; the
// public functions run the first.
TEST_F(BulkTest, RunsEveryKernelSetThisMachineRuns) {
  const detail::bulk::Sets& sets = detail::bulk::AvailableForTest();
  std::cout << "kernel sets run:";
  for (const Kernels* kernels : sets.run) {
    std::cout << ' ' << kernels->name;
  }
  std::cout << "; built but not run here:";
  for (const std::string& name : sets.cannot_run) {
    std::cout << ' ' << name;
  }
  std::cout << (sets.cannot_run.empty() ? " none\n" : "\n");
  ASSERT_FALSE(sets.run.empty());
  EXPECT_EQ(bulk_target(), sets.run.front()->name);
  EXPECT_EQ(std::string(sets.run.back()->name), "portable");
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
  ScribbleUnused(left);
  ScribbleUnused(right);
  Scribble(apart);
  std::vector<Integer>& out = place == Place::kOverLeft    ? left
                              : place == Place::kOverRight ? right
                                                           : apart;
  out.emplace_back(12'345);
  const bool failed =
      (kernels.*operation.kernel)(left.data(), right.data(), out.data(), count);
  EXPECT_EQ(out.back().value(), 12'345) << "written past the end";
  out.pop_back();
  EXPECT_EQ(Values(out), expected.values);
  EXPECT_TRUE(SameBytes(out, expected.values))
      << "the unused bytes of an output hold zeros";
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
  for (const Kernels* kernels : Sets()) {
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
  for (const Kernels* kernels : Sets()) {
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

// Sets the streaming threshold for one scope, then restores the default.
class StreamingThreshold {
 public:
  explicit StreamingThreshold(std::size_t bytes) {
    detail::bulk::SetStreamingThresholdForTest(bytes);
  }
  StreamingThreshold(const StreamingThreshold&) = delete;
  StreamingThreshold& operator=(const StreamingThreshold&) = delete;
  ~StreamingThreshold() { detail::bulk::SetStreamingThresholdForTest(0); }
};

// Outputs whose arrays together take more than the streaming threshold are
// written past the caches, from the first vector-aligned Integer on; one not
// on an 8-byte boundary never is. Each kernel runs just below and above a
// threshold of a few vectors' worth (its three arrays distinct), at a
// vector-aligned output, one Integer past it and 4 bytes past it, with every
// byte of the output scribbled over first.
TEST_F(BulkTest, OutputsAboveAndBelowTheStreamingThresholdGiveTheOperators) {
  for (const Kernels* kernels : Sets()) {
    const std::size_t lanes = kernels->lanes;
    // Vectors of lanes / 2 Integers; a few of them, and a tail.
    const std::size_t below = 4 * lanes + 3;
    const StreamingThreshold threshold(3 * below * sizeof(Integer));
    for (const Operation& operation : kOperations) {
      for (const std::size_t count : {below, below + 1, 9 * lanes + 5}) {
        const Operands operands = EdgePairs(count, count * 7);
        const Expected expected = ScalarLoop(operation, operands);
        // Room for an alignment of lanes * 4 bytes and 8 bytes more.
        std::vector<std::uint64_t> storage(count + lanes / 2 + 2);
        const auto address =
            reinterpret_cast<std::uintptr_t>(storage.data());  // NOLINT
        const std::size_t alignment = lanes * sizeof(std::int32_t);
        const std::size_t skip = (alignment - address % alignment) % alignment;
        for (const std::size_t offset :
             {std::size_t{0}, sizeof(Integer), sizeof(std::int32_t)}) {
          SCOPED_TRACE(::testing::Message()
                       << kernels->name << ' ' << operation.name << ", "
                       << count << " elements, " << offset
                       << " bytes past a vector boundary");
          // Storage for Integers at any 4-byte offset.
          // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast)
          auto* const bytes = reinterpret_cast<unsigned char*>(storage.data());
          // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast)
          auto* const out = reinterpret_cast<Integer*>(bytes + skip + offset);
          for (std::size_t i = 0; i <= count; ++i) {
            new (out + i) Integer(12'345);
          }
          const std::span<Integer> written(out, count);
          Scribble(written);
          const bool failed = (kernels->*operation.kernel)(
              operands.left.data(), operands.right.data(), out, count);
          EXPECT_EQ(failed, expected.failed);
          EXPECT_TRUE(SameBytes(written, expected.values));
          EXPECT_EQ(Values(written), expected.values);
          EXPECT_EQ(out[count].value(), 12'345) << "written past the end";
          EXPECT_FALSE(nan);
        }
        // In place the arrays take two thirds of the bytes: `below + 1`
        // stays in the caches, the longest count is streamed.
        for (const Place place : {Place::kOverLeft, Place::kOverRight}) {
          SCOPED_TRACE(::testing::Message()
                       << kernels->name << ' ' << operation.name << ", "
                       << count << " elements, out over "
                       << (place == Place::kOverLeft ? "left" : "right"));
          CheckKernel(*kernels, operation, operands, place);
        }
      }
    }
  }
}

// At the default threshold, from this machine's last-level cache: an output
// just beyond it, through the public functions.
TEST_F(BulkTest, AnOutputBeyondTheLastLevelCacheGivesTheOperators) {
  const std::size_t count =
      detail::bulk::StreamingThreshold() / sizeof(Integer) + 5;
  const Operands operands = EdgePairs(count, 0);
  std::vector<Integer> out(count);
  for (const Operation& operation : {kOperations[0], kOperations[2]}) {
    SCOPED_TRACE(operation.name);
    const Expected expected = ScalarLoop(operation, operands);
    Scribble(out);
    operation.bulk(operands.left, operands.right, out);
    EXPECT_EQ(nan, expected.failed);
    nan = false;
    EXPECT_TRUE(SameBytes(out, expected.values));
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
        for (const bool over_right : {false, true}) {
          SCOPED_TRACE(over_right ? "over the right operand"
                                  : "over the left operand");
          const Operands operands = EdgePairs(count + 3, count);
          // The shared array, and the other operand apart from it.
          std::vector<Integer> expected =
              over_right ? operands.right : operands.left;
          std::vector<Integer> actual = expected;
          const std::span<const Integer> other(
              over_right ? operands.left.data() : operands.right.data(), count);
          const std::size_t in_at = shift < 0 ? 3 : 0;
          const auto out_at = static_cast<std::size_t>(
              static_cast<std::ptrdiff_t>(in_at) + shift);
          for (std::size_t i = 0; i < count; ++i) {
            expected[out_at + i] =
                over_right ? operation.scalar(other[i], expected[in_at + i])
                           : operation.scalar(expected[in_at + i], other[i]);
          }
          const bool failed = nan;
          nan = false;
          const auto in =
              std::span<const Integer>(actual).subspan(in_at, count);
          const auto out = std::span(actual).subspan(out_at, count);
          if (over_right) {
            operation.bulk(other, in, out);
          } else {
            operation.bulk(in, other, out);
          }
          EXPECT_EQ(Values(actual), Values(expected));
          EXPECT_EQ(nan, failed);
          nan = false;
        }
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

// Beyond the streaming threshold a sum prefetches its terms, up to its last
// line: at this machine's threshold (0 reads it) and at 64 bytes.
TEST_F(BulkTest, SumsGiveWhatTheLoopGives) {
  const auto sequences = Sequences();
  for (const std::size_t threshold : {std::size_t{0}, std::size_t{64}}) {
    const StreamingThreshold chosen(threshold);
    for (const Kernels* kernels : Sets()) {
      for (std::size_t which = 0; which < sequences.size(); ++which) {
        const std::vector<Integer> values = Integers(sequences[which]);
        for (std::size_t count = 0; count <= values.size();
             count += count < 300 ? 1 : 100) {
          SCOPED_TRACE(::testing::Message()
                       << kernels->name << ", sequence " << which << ", "
                       << count << " terms, threshold " << threshold);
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
  // Stretches of 5,000 small products, 1 in 100 failing, small, runs of 64
  // failing, large ones and small again: a kernel that adapts its tests to
  // the products it meets changes its mind along the way.
  Operands stretches;
  std::mt19937 random(20261225);
  std::int32_t factor = 0;
  for (int i = 0; i < 6 * 5'000; ++i) {
    const int stretch = i / 5'000;
    const bool fails = (stretch == 1 && random() % 100 == 0) ||
                       (stretch == 3 && i % 1'000 < 64);
    const std::int32_t size = stretch == 4 ? 10'000 : 300;
    // Each even product taken back by the next, so that only failing ones
    // leave the range.
    if (i % 2 == 0) {
      factor = static_cast<std::int32_t>(
          random() % static_cast<std::uint32_t>(size + 1));
    }
    stretches.left.emplace_back(fails ? 20'000 : i % 2 == 0 ? factor : -factor);
    stretches.right.emplace_back(fails ? 10'000 : size);
  }
  pairs.push_back(stretches);
  for (const Kernels* kernels : Sets()) {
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

// The data shapes the reductions meet, made for one kernel set: its vectors
// of `lanes` terms and its bound blocks of kBoundBlock vectors. Each row is
// the left and right operands of a dot product; a sum takes the left.
struct Shape {
  std::string name;
  std::vector<std::int32_t> left;
  std::vector<std::int32_t> right;
};

// The pieces of a name, one after the other.
std::string Join(std::initializer_list<std::string_view> pieces) {
  std::string joined;
  for (const std::string_view piece : pieces) {
    joined += piece;
  }
  return joined;
}

std::vector<Shape> Shapes(std::size_t lanes) {
  using detail::kRange;
  const std::size_t block = detail::bulk::kBoundBlock * lanes;
  const std::size_t length = 6 * block + 3 * lanes + 5;
  std::mt19937 random(20261225);
  const auto uniform = [&random](std::int32_t low, std::int32_t high) {
    return std::uniform_int_distribution<std::int32_t>(low, high)(random);
  };
  std::vector<Shape> shapes;
  const auto shape = [&shapes](std::string name, std::vector<std::int32_t> left,
                               std::vector<std::int32_t> right) {
    shapes.push_back({std::move(name), std::move(left), std::move(right)});
  };
  for (const std::int32_t sign : {1, -1}) {
    const std::string side = sign > 0 ? " (upper)" : " (lower)";
    // Terms and products of any size whose running totals stay in the range.
    std::vector<std::int32_t> large;
    std::vector<std::int32_t> factors;
    std::vector<std::int32_t> ones(length, 1);
    // A term of the size given that takes `total` toward 0 (from 0, toward
    // this side's limit).
    const auto toward_zero = [sign](std::int64_t total, std::int32_t size) {
      return total * sign > 0 ? -sign * size : sign * size;
    };
    std::int64_t total = 0;
    std::int64_t product_total = 0;
    for (std::size_t i = 0; i < length; ++i) {
      const std::int32_t term = toward_zero(total, uniform(0, kRange));
      total += term;
      large.push_back(term);
      const std::int32_t factor =
          toward_zero(product_total, uniform(0, 10'000));
      product_total += std::int64_t{factor} * 10'000;
      factors.push_back(factor);
    }
    shape(Join({"large terms", side}), large, ones);
    shape(Join({"large products", side}), factors,
          std::vector<std::int32_t>(length, 10'000));
    // A total that hovers at the limit, crossing it back and forth.
    std::vector<std::int32_t> hovering = {sign * 999'999'990};
    for (std::size_t i = 1; i < length; ++i) {
      hovering.push_back(uniform(-12, 12));
    }
    shape(Join({"hovering", side}), hovering, ones);
    // Bound blocks of equal terms whose last partial sum lies exactly at the
    // limit, and one beyond it (kRange is a multiple of every block).
    for (const std::int32_t beyond : {0, 1}) {
      // Even blocks: equal terms up to the limit (and one beyond at the
      // last); odd ones take the total back.
      const auto each =
          static_cast<std::int32_t>(kRange / static_cast<std::int32_t>(block));
      std::vector<std::int32_t> equal;
      for (std::size_t i = 0; i < length; ++i) {
        const std::size_t in_block = i % block;
        if (i / block % 2 == 0) {
          equal.push_back(sign * (each + (in_block == block - 1 ? beyond : 0)));
        } else {
          equal.push_back(in_block == 0 ? -sign * kRange : 0);
        }
      }
      const std::string at = beyond == 0 ? "at" : "one beyond";
      shape(Join({"bound blocks ", at, " the limit", side}), equal, ones);
      // The same as products.
      shape(Join({"bound blocks of products ", at, " the limit", side}), ones,
            equal);
      // Such a block after one of zero products, which a dot product that
      // meets only small products tries by its cheapest test.
      std::vector<std::int32_t> after_zeros(block, 0);
      for (std::size_t i = 0; i < block; ++i) {
        after_zeros.push_back(sign * (each + (i == block - 1 ? beyond : 0)));
      }
      after_zeros.resize(length, 0);
      shape(Join({"a bound block of products ", at, " the limit after zeros",
                  side}),
            ones, after_zeros);
      // A vector whose highest partial sum, at each of its lanes in turn,
      // lies there, from a total of 100,000,000.
      std::vector<std::int32_t> peaks;
      for (std::size_t peak = 0; peak < lanes; ++peak) {
        std::vector<std::int32_t> vector(lanes, 0);
        vector[0] = sign * 100'000'000;
        // The peak's vector climbs by 900,000,000 (+ beyond) by lane `peak`,
        // then falls.
        std::vector<std::int32_t> next(lanes, -sign);
        const std::int32_t climb = 900'000'000 + beyond;
        const auto steps = static_cast<std::int32_t>(peak + 1);
        for (std::size_t k = 0; k <= peak; ++k) {
          next[k] = sign * (climb / steps + (k == 0 ? climb % steps : 0));
        }
        peaks.insert(peaks.end(), vector.begin(), vector.end());
        peaks.insert(peaks.end(), next.begin(), next.end());
        // A vector that takes the total back to 0.
        const Integer running =
            std::accumulate(peaks.begin(), peaks.end(), Integer());
        nan = false;
        std::vector<std::int32_t> back(lanes, 0);
        back[0] = -running.value();
        peaks.insert(peaks.end(), back.begin(), back.end());
      }
      shape(Join({"a vector's peak ", at, " the limit", side}), peaks,
            std::vector<std::int32_t>(peaks.size(), 1));
      // The same peaks, each 12 bound blocks from the next, so that a
      // reduction meets each one afresh rather than in the scalar or
      // single-vector steps that follow a failure.
      std::vector<std::int32_t> apart;
      for (std::size_t from = 0; from < peaks.size(); from += 3 * lanes) {
        apart.insert(
            apart.end(), peaks.begin() + static_cast<std::ptrdiff_t>(from),
            peaks.begin() + static_cast<std::ptrdiff_t>(from + 3 * lanes));
        apart.resize(apart.size() + 12 * block - 3 * lanes, 0);
      }
      shape(Join({"a vector's peak ", at, " the limit, far apart", side}),
            apart, std::vector<std::int32_t>(apart.size(), 1));
      // One large term among small ones, at each lane in turn, its step at
      // the limit (or one beyond): a sum that misses a block's bound there
      // meets it among small vectors. Then a term takes the total back to
      // 0, and small terms follow for 12 bound blocks.
      std::vector<std::int32_t> lone;
      for (std::size_t lane = 0; lane < lanes; ++lane) {
        const std::size_t start = lone.size();
        lone.resize(start + 4 * lanes + lane, sign * 2);
        const Integer before =
            std::accumulate(lone.begin(), lone.end(), Integer());
        lone.push_back(sign * (kRange + beyond) - before.value());
        lone.resize(start + 6 * lanes, sign * 2);
        const Integer after =
            std::accumulate(lone.begin(), lone.end(), Integer());
        nan = false;
        lone.push_back(-after.value());
        lone.resize(start + 12 * block, sign * 2);
      }
      shape(Join({"a lone large step ", at, " the limit among small terms",
                  side}),
            lone, std::vector<std::int32_t>(lone.size(), 1));
    }
    // Whole limits at every pair of lanes of a vector, small terms of this
    // side's sign between them: on the upper side both steps fail, so a
    // vector settles one and finds the other after it.
    std::vector<std::int32_t> pairs;
    for (std::size_t first = 0; first < lanes; ++first) {
      for (std::size_t second = first + 1; second < lanes; ++second) {
        std::vector<std::int32_t> vector(lanes, sign * 2);
        vector[first] = sign * kRange;
        vector[second] = sign * kRange;
        pairs.insert(pairs.end(), vector.begin(), vector.end());
      }
    }
    shape(Join({"limits at every pair of lanes", side}), pairs,
          std::vector<std::int32_t>(pairs.size(), 1));
    // The same vectors among small terms, one a bound block after a vector
    // of small terms: a sum that passes its probe there and misses the
    // block's bound meets them among small vectors.
    std::vector<std::int32_t> among_small;
    for (std::size_t from = 0; from < pairs.size(); from += lanes) {
      among_small.resize(among_small.size() + lanes, sign * 2);
      among_small.insert(
          among_small.end(), pairs.begin() + static_cast<std::ptrdiff_t>(from),
          pairs.begin() + static_cast<std::ptrdiff_t>(from + lanes));
      among_small.resize(among_small.size() + block - 2 * lanes, sign * 2);
    }
    shape(Join({"limits at every pair of lanes among small terms", side}),
          among_small, std::vector<std::int32_t>(among_small.size(), 1));
    // Failing steps: 1 in 100 scattered, and runs of 64, from a total near
    // the limit.
    for (const bool runs : {false, true}) {
      std::vector<std::int32_t> failing;
      std::vector<std::int32_t> products;
      std::vector<std::int32_t> factors_right;
      for (std::size_t i = 0; i < length; ++i) {
        const bool fails = runs ? i % 1'000 < 64 && i > 0 : uniform(0, 99) == 0;
        failing.push_back(i == 0  ? sign * 999'999'000
                          : fails ? sign * kRange
                                  : uniform(-100, 100));
        products.push_back(fails ? sign * 20'000 : uniform(-300, 300));
        factors_right.push_back(fails ? 10'000 : uniform(-300, 300));
      }
      const std::string how = runs ? "in runs of 64" : "scattered";
      shape(Join({"failing sums ", how, side}), failing, ones);
      shape(Join({"failing products ", how, side}), products, factors_right);
    }
  }
  return shapes;
}

TEST_F(BulkTest, ReductionsGiveWhatTheLoopGivesOnEveryDataShape) {
  for (const Kernels* kernels : Sets()) {
    const std::size_t block = detail::bulk::kBoundBlock * kernels->lanes;
    for (const Shape& shape : Shapes(kernels->lanes)) {
      const std::vector<Integer> left = Integers(shape.left);
      const std::vector<Integer> right = Integers(shape.right);
      // Every length over the first blocks and vectors, then a few more.
      std::vector<std::size_t> counts;
      for (std::size_t count = 0; count <= std::min(2 * block + 1, left.size());
           ++count) {
        counts.push_back(count);
      }
      counts.insert(
          counts.end(),
          {std::min(3 * block, left.size()),
           std::min(4 * block + kernels->lanes + 1, left.size()), left.size()});
      for (const std::size_t count : counts) {
        SCOPED_TRACE(::testing::Message() << kernels->name << ", " << shape.name
                                          << ", " << count << " terms");
        const Expected sum_expected =
            ScalarReduction(count, [&left](std::size_t i) { return left[i]; });
        bool failed = false;
        EXPECT_EQ(kernels->sum(left.data(), count, failed),
                  sum_expected.values.front());
        EXPECT_EQ(failed, sum_expected.failed);
        const Expected dot_expected = ScalarReduction(
            count,
            [&left, &right](std::size_t i) { return left[i] * right[i]; });
        failed = false;
        EXPECT_EQ(kernels->dot(left.data(), right.data(), count, failed),
                  dot_expected.values.front());
        EXPECT_EQ(failed, dot_expected.failed);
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
