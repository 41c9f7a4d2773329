// Properties of the binary operators over many operand pairs: boundary values
// and random values across the whole range, checked against exact 64-bit
// arithmetic.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "integer/INTEGER.h"
#include "tests/test_support.h"

namespace checked::testing {
namespace {

// Compares each binary Integer operator with the same operation done exactly in 64 bits.
// Operands() builds one list, ForEveryPair passes every ordered pair of it to a test's lambda as
// Integers and as 64-bit numbers, and the lambda derives the expected result from the numbers.
// Gives then judges the arithmetic results. The process-wide flag `nan` links these steps, so it
// has to be lowered before an operation and read before the next one.
constexpr std::int64_t kRange = 1'000'000'000;
// Limits products and quotients; sums and differences may reach kRange.
constexpr std::int64_t kNarrow = 100'000'000;

bool Within(std::int64_t value, std::int64_t limit) {
  return -limit <= value && value <= limit;
}

// Boundary values, with their negations, then random ones: across the whole
// range, and small enough that products stay within the narrow limit.
std::vector<std::int32_t> Operands() {
  // Many of these sit at an edge: 10'000 * 10'000 just meets kNarrow and 10'000 * 10'001 passes
  // it, while 65'536 squared is 2^32, which would wrap to 0 in 32 bits.
  const std::int32_t boundaries[] = {
      0,           1,           2,           3,           7,
      9'999,       10'000,      10'001,      10'002,      46'340,
      46'341,      65'535,      65'536,      65'537,      131'072,
      99'999'999,  100'000'000, 100'000'001, 200'000'001, 200'000'002,
      499'999'999, 500'000'000, 500'000'001, 999'999'999, 1'000'000'000,
  };
  std::vector<std::int32_t> operands;
  for (const std::int32_t value : boundaries) {
    operands.push_back(value);
    if (value != 0) {
      operands.push_back(-value);
    }
  }
  // The fixed seed makes a failing pair come up again on the next run.
  std::mt19937 random(20261222);
  std::uniform_int_distribution<std::int32_t> anywhere(-1'000'000'000,
                                                       1'000'000'000);
  std::uniform_int_distribution<std::int32_t> small(-20'000, 20'000);
  for (int i = 0; i < 250; ++i) {
    operands.push_back(anywhere(random));
    operands.push_back(small(random));
  }
  return operands;
}

// Runs `check` on every pair of operands, reporting the first few failures.
template <typename Check>
void ForEveryPair(Check check) {
  const std::vector<std::int32_t> operands = Operands();
  int failures = 0;
  for (const std::int32_t l : operands) {
    for (const std::int32_t r : operands) {
      nan = false;
      // Failures are all counted, but only the first ten are printed, since the list yields about
      // 300'000 pairs.
      if (!check(Integer(l), Integer(r), std::int64_t{l}, std::int64_t{r}) &&
          ++failures <= 10) {
        ADD_FAILURE() << "left " << l << ", right " << r;
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

// Whether `result` is `expected`, or a NaN result where that is empty.
// Lowers the flag for the next operation.
bool Gives(const Integer& result, std::optional<std::int64_t> expected) {
  // Read before lowering: the flag alone tells a NaN result from a genuine 1.
  const bool raised = nan;
  nan = false;
  return expected ? !raised && result.value() == *expected
                  : raised && result.value() == 1;
}

std::optional<std::int64_t> IfWithin(std::int64_t value, std::int64_t limit) {
  return Within(value, limit) ? std::optional(value) : std::nullopt;
}

using PropertyTest = IntegerTest;

TEST_F(PropertyTest, SumIsNanExactlyWhenOutOfRange) {
  ForEveryPair(
      [](const Integer& a, const Integer& b, std::int64_t l, std::int64_t r) {
        const auto expected = IfWithin(l + r, kRange);
        Integer compound(a);
        compound += b;
        // The compound result is judged first, which lowers the flag before a + b runs, so neither
        // form can answer for the other.
        return Gives(compound, expected) && Gives(a + b, expected);
      });
}

TEST_F(PropertyTest, DifferenceIsNanExactlyWhenOutOfRange) {
  ForEveryPair(
      [](const Integer& a, const Integer& b, std::int64_t l, std::int64_t r) {
        const auto expected = IfWithin(l - r, kRange);
        Integer compound(a);
        compound -= b;
        return Gives(compound, expected) && Gives(a - b, expected);
      });
}

TEST_F(PropertyTest, ProductIsNanExactlyWhenOutOfTheNarrowLimit) {
  ForEveryPair(
      [](const Integer& a, const Integer& b, std::int64_t l, std::int64_t r) {
        // At most 10^18 in magnitude, so the 64-bit product is exact.
        const auto expected = IfWithin(l * r, kNarrow);
        Integer compound(a);
        compound *= b;
        return Gives(compound, expected) && Gives(a * b, expected);
      });
}

TEST_F(PropertyTest, QuotientIsNanForZeroOrBeyondTheNarrowLimit) {
  ForEveryPair(
      [](const Integer& a, const Integer& b, std::int64_t l, std::int64_t r) {
        // Zero is ruled out before dividing. 200'000'001 / 2 truncates to 100'000'000 and passes;
        // 200'000'002 / 2 is one too many.
        const auto expected = r == 0 ? std::nullopt : IfWithin(l / r, kNarrow);
        Integer compound(a);
        compound /= b;
        return Gives(compound, expected) && Gives(a / b, expected);
      });
}

TEST_F(PropertyTest, RemainderIsNanOnlyForZero) {
  ForEveryPair(
      [](const Integer& a, const Integer& b, std::int64_t l, std::int64_t r) {
        // No limit is needed, as a remainder never exceeds the left operand in magnitude.
        const auto expected = r == 0 ? std::nullopt : std::optional(l % r);
        Integer compound(a);
        compound %= b;
        return Gives(compound, expected) && Gives(a % b, expected);
      });
}

TEST_F(PropertyTest, ComparisonsFollowSignedOrder) {
  ForEveryPair([](const Integer& a, const Integer& b, std::int64_t l,
                  std::int64_t r) {
    // Testing the flag last shows that no comparison raised it.
    return (a < b) == (l < r) && (a <= b) == (l <= r) && (a > b) == (l > r) &&
           (a >= b) == (l >= r) && (a == b) == (l == r) &&
           (a != b) == (l != r) && (a || b) == (l != 0 || r != 0) && !nan;
  });
}

}  // namespace
}  // namespace checked::testing
