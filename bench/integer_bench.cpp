// Integer against the same checks written by hand over std::int32_t: each
// operation runs over arrays of in-range operands, as `<op>/Integer` and
// `<op>/hand-written`, side by side in one run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "integer/INTEGER.h"

namespace {

// Operands per array. Three arrays of this many values stay within a 32 KiB
// first-level cache, so the loops measure the operations, not the memory
// (an Integer takes 8 bytes, an std::int32_t 4; 4 KiB pages hold whole
// arrays of either).
constexpr std::size_t kCount = 1024;

// The hand-written twins: the limits of Integer, raising the same flag.

constexpr std::int64_t kRange = 1'000'000'000;
constexpr std::int64_t kNarrow = 100'000'000;
constexpr std::int64_t kHalfSum = 500'000'000;
constexpr std::int64_t kHalfProduct = 25'000'000;

std::int32_t Fail() {
  checked::nan = true;
  return 1;
}

std::int32_t Checked(std::int64_t value, std::int64_t limit) {
  return value < -limit || value > limit ? Fail()
                                         : static_cast<std::int32_t>(value);
}

std::int32_t Low32(std::int64_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

std::int32_t Add(std::int32_t l, std::int32_t r) {
  const std::int32_t q = l / 2 + r / 2;
  if (q < -kHalfSum || q > kHalfSum) {
    return Fail();
  }
  return Checked(std::int64_t{l} + r, kRange);
}

std::int32_t Subtract(std::int32_t l, std::int32_t r) {
  const std::int32_t q = l / 2 - r / 2;
  if (q < -kHalfSum || q > kHalfSum) {
    return Fail();
  }
  return Checked(std::int64_t{l} - r, kRange);
}

std::int32_t Multiply(std::int32_t l, std::int32_t r) {
  const std::int32_t q = Low32(std::int64_t{l / 2} * (r / 2));
  if (q < -kHalfProduct || q > kHalfProduct) {
    return Fail();
  }
  return Checked(Low32(std::int64_t{l} * r), kNarrow);
}

std::int32_t Divide(std::int32_t l, std::int32_t r) {
  return r == 0 ? Fail() : Checked(l / r, kNarrow);
}

std::int32_t Remainder(std::int32_t l, std::int32_t r) {
  return r == 0 ? Fail() : l % r;
}

std::int32_t Increment(std::int32_t value) {
  return Checked(value + 1, kNarrow);
}

// Operands that every operation accepts: `left` in -left_bound..left_bound,
// `right` non-zero in -right_bound..right_bound.
struct Operands {
  std::vector<std::int32_t> left;
  std::vector<std::int32_t> right;
};

Operands MakeOperands(std::int32_t left_bound, std::int32_t right_bound) {
  std::mt19937 random(42);
  std::uniform_int_distribution<std::int32_t> left(-left_bound, left_bound);
  std::uniform_int_distribution<std::int32_t> right(-right_bound, right_bound);
  Operands operands;
  for (std::size_t i = 0; i < kCount; ++i) {
    operands.left.push_back(left(random));
    std::int32_t r = 0;
    while (r == 0) {
      r = right(random);
    }
    operands.right.push_back(r);
  }
  return operands;
}

const Operands kAdditive = MakeOperands(400'000'000, 400'000'000);
const Operands kMultiplicative = MakeOperands(10'000, 10'000);
const Operands kDivisive = MakeOperands(100'000'000, 1'000);

// The three arrays of a run share one block, each starting 1 KiB further
// into the 4 KiB page than the one before. A load and an earlier store whose
// addresses agree in their low 12 bits look dependent to the processor
// (4K aliasing); arrays placed wherever the allocator put them made the
// timings of the cheapest loops hinge on that.
constexpr std::size_t kGapBytes = 1024;

// Runs `operation(left[i], right[i])` into out[i] for every i, over values of
// type T (Integer, or std::int32_t for the twins).
template <typename T, typename Operation>
void Run(benchmark::State& state, const Operands& operands,
         Operation operation) {
  constexpr std::size_t kGap = kGapBytes / sizeof(T);
  std::vector<T> block(3 * kCount + 2 * kGap);
  T* const left = block.data();
  T* const right = left + kCount + kGap;
  T* const out = right + kCount + kGap;
  std::copy(operands.left.begin(), operands.left.end(), left);
  std::copy(operands.right.begin(), operands.right.end(), right);
  for (auto _ : state) {
    for (std::size_t i = 0; i < kCount; ++i) {
      out[i] = operation(left[i], right[i]);
    }
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(kCount));
}

using checked::Integer;
using Int = std::int32_t;

// Registers `name/Integer` and `name/hand-written`, next to each other.
template <typename IntegerOperation, typename TwinOperation>
void RegisterPair(const std::string& name, const Operands& operands,
                  IntegerOperation integer_operation,
                  TwinOperation twin_operation) {
  benchmark::RegisterBenchmark(
      (name + "/Integer").c_str(), [&operands, integer_operation](auto& state) {
        Run<Integer>(state, operands, integer_operation);
      });
  benchmark::RegisterBenchmark((name + "/hand-written").c_str(),
                               [&operands, twin_operation](auto& state) {
                                 Run<Int>(state, operands, twin_operation);
                               });
}

}  // namespace

int main(int argc, char** argv) {
  RegisterPair(
      "a + b", kAdditive,
      [](const Integer& l, const Integer& r) { return l + r; },
      [](Int l, Int r) { return Add(l, r); });
  RegisterPair(
      "a - b", kAdditive,
      [](const Integer& l, const Integer& r) { return l - r; },
      [](Int l, Int r) { return Subtract(l, r); });
  RegisterPair(
      "a * b", kMultiplicative,
      [](const Integer& l, const Integer& r) { return l * r; },
      [](Int l, Int r) { return Multiply(l, r); });
  RegisterPair(
      "a / b", kDivisive,
      [](const Integer& l, const Integer& r) { return l / r; },
      [](Int l, Int r) { return Divide(l, r); });
  RegisterPair(
      "a % b", kDivisive,
      [](const Integer& l, const Integer& r) { return l % r; },
      [](Int l, Int r) { return Remainder(l, r); });
  RegisterPair(
      "a += b", kAdditive, [](Integer l, const Integer& r) { return l += r; },
      [](Int l, Int r) { return Checked(std::int64_t{l} + r, kRange); });
  RegisterPair(
      "a *= b", kMultiplicative,
      [](Integer l, const Integer& r) { return l *= r; },
      [](Int l, Int r) {
        return Checked(Low32(std::int64_t{l} * r), kNarrow);
      });
  RegisterPair(
      "a /= b", kDivisive, [](Integer l, const Integer& r) { return l /= r; },
      [](Int l, Int r) { return r == 0 ? Fail() : Checked(l / r, kNarrow); });
  RegisterPair(
      "++a", kMultiplicative, [](Integer l, const Integer&) { return ++l; },
      [](Int l, Int) { return Increment(l); });

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
