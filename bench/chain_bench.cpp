// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

// Dependent chains (chain/OP/VARIANT): x op= y[i] over 1,024 operands in
// cache, each step waiting on the one before, so that what counts is the
// latency of one scalar operator. The variants:
//   checked         x an Integer, the operands Integers
//   builtins        x an int32_t: __builtin_*_overflow (a zero test for /)
//                   and the range test, 1 and a flag of its own on failure
//   builtins_again  the same compiled as a second function: the A/A control
// No step fails: add and subtract keep x within 5e8; multiply and divide
// take operands of 1 and -1.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "checked/integer.h"
#include "common.h"

namespace checked_bench {
namespace {

using checked::Integer;

constexpr std::size_t kSteps = 1'024;
constexpr std::int32_t kStart = 12'345'678;

struct Add {
  static constexpr const char* kName = "add";
  static std::int32_t Make(std::int32_t x, Random& random) {
    const std::int32_t y = random.Signed(0, 1'000'000);
    return Outside(std::int64_t{x} + y, kRange / 2) ? -y : y;
  }
  static void Apply(Integer& x, const Integer& y) { x += y; }
  static bool Builtin(std::int32_t& x, std::int32_t y) {
    return __builtin_add_overflow(x, y, &x) || Outside(x, kRange);
  }
};

struct Subtract {
  static constexpr const char* kName = "subtract";
  static std::int32_t Make(std::int32_t x, Random& random) {
    return -Add::Make(x, random);
  }
  static void Apply(Integer& x, const Integer& y) { x -= y; }
  static bool Builtin(std::int32_t& x, std::int32_t y) {
    return __builtin_sub_overflow(x, y, &x) || Outside(x, kRange);
  }
};

struct Multiply {
  static constexpr const char* kName = "multiply";
  static std::int32_t Make(std::int32_t /*x*/, Random& random) {
    return random.Signed(1, 1);
  }
  static void Apply(Integer& x, const Integer& y) { x *= y; }
  static bool Builtin(std::int32_t& x, std::int32_t y) {
    return __builtin_mul_overflow(x, y, &x) || Outside(x, kNarrow);
  }
};

struct Divide {
  static constexpr const char* kName = "divide";
  static std::int32_t Make(std::int32_t /*x*/, Random& random) {
    return random.Signed(1, 1);
  }
  static void Apply(Integer& x, const Integer& y) { x /= y; }
  static bool Builtin(std::int32_t& x, std::int32_t y) {
    if (y == 0) {
      return true;
    }
    x /= y;
    return Outside(x, kNarrow);
  }
};

template <typename Op>
struct Chain {
  std::vector<std::int32_t> values;
  std::vector<Integer> integers;

  Chain() {
    Random random(0xc4a10000U);
    Integer x(kStart);
    for (std::size_t i = 0; i < kSteps; ++i) {
      const std::int32_t y = Op::Make(x.value(), random);
      Op::Apply(x, Integer(y));
      values.push_back(y);
      integers.emplace_back(y);
    }
  }

  [[gnu::noinline]] static std::int32_t Checked(const std::vector<Integer>& ys) {
    Integer x(kStart);
    for (const Integer& y : ys) {
      Op::Apply(x, y);
    }
    return x.value();
  }

  template <int kCopy>
  [[gnu::noinline]] static std::int32_t Builtins(
      const std::vector<std::int32_t>& ys, bool& failed) {
    std::int32_t x = kStart;
    for (const std::int32_t y : ys) {
      if (Op::Builtin(x, y)) {
        x = 1;
        failed = true;
      }
    }
    return x;
  }
};

template <typename Op>
const Chain<Op>& ChainOf() {
  static const Chain<Op> chain;
  return chain;
}

enum class Variant { kChecked, kBuiltins, kBuiltinsAgain };

template <typename Op, Variant V>
void TimeChain(benchmark::State& state) {
  const Chain<Op>& chain = ChainOf<Op>();
  bool failed = false;
  for (auto _ : state) {
    if constexpr (V == Variant::kChecked) {
      benchmark::DoNotOptimize(Chain<Op>::Checked(chain.integers));
    } else if constexpr (V == Variant::kBuiltins) {
      benchmark::DoNotOptimize(
          Chain<Op>::template Builtins<0>(chain.values, failed));
    } else {
      benchmark::DoNotOptimize(
          Chain<Op>::template Builtins<1>(chain.values, failed));
    }
  }
  benchmark::DoNotOptimize(failed);
  checked::nan = false;
  state.SetItemsProcessed(state.iterations() *
                          static_cast<std::int64_t>(kSteps));
}

template <typename Op>
void RegisterChain() {
  const std::string name = std::string("chain/") + Op::kName + "/";
  benchmark::RegisterBenchmark((name + "checked").c_str(),
                               TimeChain<Op, Variant::kChecked>)
      ->MinTime(0.01);
  benchmark::RegisterBenchmark((name + "builtins").c_str(),
                               TimeChain<Op, Variant::kBuiltins>)
      ->MinTime(0.01);
  benchmark::RegisterBenchmark((name + "builtins_again").c_str(),
                               TimeChain<Op, Variant::kBuiltinsAgain>)
      ->MinTime(0.01);
}

}  // namespace

void RegisterChains() {
  RegisterChain<Add>();
  RegisterChain<Subtract>();
  RegisterChain<Multiply>();
  RegisterChain<Divide>();
}

}  // namespace checked_bench
