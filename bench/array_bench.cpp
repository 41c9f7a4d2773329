// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

// The array workloads: element-wise + - * / and the reductions sum and dot,
// each over n elements, against what a user would write instead. Benchmarks
// are named array/WORKLOAD/VARIANT/SHAPE/n:N. The variants:
//   raw         int32_t with no check, __restrict, free to vectorise
//   raw_again   the same code compiled as a second function: the A/A control
//   branchfree  the checked loop a performance-minded user writes on int32_t
//               storage: the operation (in 32 bits where two values within
//               the range cannot overflow, else the 64-bit product), the
//               range test, 1 selected for a failing element, a failure mask
//               OR-ed and the flag set once; it vectorises
//   branchy     the same with __builtin_*_overflow and a branch per element
//   loop        the Integer operators in a plain loop
//   bulk        the kernels of checked/bulk.h
// The shapes of the data and their rows are shapes.h's; every variant runs
// on the same numbers. The tests compare the kernels with the operators;
// here nothing is checked but speed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "checked/bulk.h"
#include "checked/integer.h"
#include "common.h"
#include "shapes.h"

namespace checked_bench {
namespace {

using checked::Integer;

constexpr std::size_t kLargest = std::size_t{64} << 20U;

constexpr std::int64_t kSizes[] = {
    std::int64_t{1} << 10U, std::int64_t{32} << 10U, std::int64_t{1} << 20U,
    std::int64_t{8} << 20U, std::int64_t{kLargest}};

// The time each repetition of n elements runs for at least: enough at memory
// size for the A/A pair to agree within a few percent.
double MinTime(std::int64_t n) {
  if (n <= std::int64_t{32} << 10U) {
    return 0.005;
  }
  if (n <= std::int64_t{1} << 20U) {
    return 0.015;
  }
  return n <= std::int64_t{8} << 20U ? 0.04 : 0.15;
}

using In = const std::int32_t* __restrict;
using Out = std::int32_t* __restrict;
using Ints = std::span<const Integer>;
using IntsOut = std::span<Integer>;

struct Result {
  std::int32_t total = 0;  // A reduction's value.
  bool failed = false;     // A peer's own flag.
};

// The four element-wise operations on their rows: the operator (on int32_t
// and on Integer alike), the branch-free and the branchy forms on int32_t,
// and the kernel. Checked and Builtin store the result in `out` and say
// whether it fails.
struct Add : AddRows {
  static constexpr std::plus<> kOperator{};
  // Two values within the range cannot overflow 32 bits.
  static bool Checked(std::int32_t l, std::int32_t r, std::int32_t& out) {
    out = l + r;
    return Outside(out, kRange);
  }
  static bool Builtin(std::int32_t l, std::int32_t r, std::int32_t& out) {
    return __builtin_add_overflow(l, r, &out) || Outside(out, kRange);
  }
  static void Kernel(Ints l, Ints r, IntsOut out) { checked::add(l, r, out); }
};

struct Subtract : SubtractRows {
  static constexpr std::minus<> kOperator{};
  static bool Checked(std::int32_t l, std::int32_t r, std::int32_t& out) {
    out = l - r;
    return Outside(out, kRange);
  }
  static bool Builtin(std::int32_t l, std::int32_t r, std::int32_t& out) {
    return __builtin_sub_overflow(l, r, &out) || Outside(out, kRange);
  }
  static void Kernel(Ints l, Ints r, IntsOut out) {
    checked::subtract(l, r, out);
  }
};

struct Multiply : MultiplyRows {
  static constexpr std::multiplies<> kOperator{};
  static bool Checked(std::int32_t l, std::int32_t r, std::int32_t& out) {
    const std::int64_t product = std::int64_t{l} * r;
    out = static_cast<std::int32_t>(product);
    return Outside(product, kNarrow);
  }
  static bool Builtin(std::int32_t l, std::int32_t r, std::int32_t& out) {
    return __builtin_mul_overflow(l, r, &out) || Outside(out, kNarrow);
  }
  static void Kernel(Ints l, Ints r, IntsOut out) {
    checked::multiply(l, r, out);
  }
};

struct Divide : DivideRows {
  static constexpr std::divides<> kOperator{};
  static bool Checked(std::int32_t l, std::int32_t r, std::int32_t& out) {
    const bool zero = r == 0;
    out = l / (zero ? 1 : r);
    return (static_cast<unsigned>(zero) |
            static_cast<unsigned>(Outside(out, kNarrow))) != 0;
  }
  static bool Builtin(std::int32_t l, std::int32_t r, std::int32_t& out) {
    if (r == 0) {
      return true;
    }
    out = l / r;
    return Outside(out, kNarrow);
  }
  static void Kernel(Ints l, Ints r, IntsOut out) {
    checked::divide(l, r, out);
  }
};

// out[i] = a[i] OP b[i], where Op is one of the four above.
template <typename Op>
struct ElementWise : Op {
  static constexpr Shape kClean = Shape::kLarge;

  template <int kCopy>
  [[gnu::noinline]] static Result Raw(In a, In b, Out out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      out[i] = Op::kOperator(a[i], b[i]);
    }
    return {};
  }

  [[gnu::noinline]] static Result BranchFree(In a, In b, Out out,
                                             std::size_t n) {
    unsigned failures = 0;
    for (std::size_t i = 0; i < n; ++i) {
      std::int32_t value = 0;
      const bool fails = Op::Checked(a[i], b[i], value);
      out[i] = fails ? 1 : value;
      failures |= static_cast<unsigned>(fails);
    }
    return {0, failures != 0};
  }

  [[gnu::noinline]] static Result Branchy(In a, In b, Out out, std::size_t n) {
    Result result;
    for (std::size_t i = 0; i < n; ++i) {
      std::int32_t value = 0;
      if (Op::Builtin(a[i], b[i], value)) {
        value = 1;
        result.failed = true;
      }
      out[i] = value;
    }
    return result;
  }

  [[gnu::noinline]] static Result Loop(Ints a, Ints b, IntsOut out) {
    for (std::size_t i = 0; i < out.size(); ++i) {
      out[i] = Op::kOperator(a[i], b[i]);
    }
    return {};
  }

  static Result Bulk(Ints a, Ints b, IntsOut out) {
    Op::Kernel(a, b, out);
    return {};
  }
};

// The reductions: the raw ones add unsigned, which is the code int32_t's
// would be, without its overflow.
struct Sum : SumRows {
  static constexpr Shape kClean = Shape::kSmall;

  template <int kCopy>
  [[gnu::noinline]] static Result Raw(In values, In /*b*/, Out /*out*/,
                                      std::size_t n) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
      sum += static_cast<std::uint32_t>(values[i]);
    }
    return {static_cast<std::int32_t>(sum)};
  }

  [[gnu::noinline]] static Result BranchFree(In values, In /*b*/, Out /*out*/,
                                             std::size_t n) {
    std::int32_t total = 0;
    unsigned failures = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const std::int32_t next = total + values[i];
      const bool fails = Outside(next, kRange);
      total = fails ? 1 : next;
      failures |= static_cast<unsigned>(fails);
    }
    return {total, failures != 0};
  }

  [[gnu::noinline]] static Result Branchy(In values, In /*b*/, Out /*out*/,
                                          std::size_t n) {
    Result result;
    for (std::size_t i = 0; i < n; ++i) {
      if (Add::Builtin(result.total, values[i], result.total)) {
        result.total = 1;
        result.failed = true;
      }
    }
    return result;
  }

  // As a user writes it: a function that returns the Integer.
  [[gnu::noinline]] static Integer Of(Ints values) {
    Integer sum;
    for (const Integer& value : values) {
      // cppcheck-suppress useStlAlgorithm ; the loop is what is measured
      sum += value;
    }
    return sum;
  }
  static Result Loop(Ints values, Ints /*b*/, IntsOut /*out*/) {
    return {Of(values).value()};
  }

  static Result Bulk(Ints values, Ints /*b*/, IntsOut /*out*/) {
    return {checked::sum(values).value()};
  }
};

struct Dot : DotRows {
  static constexpr Shape kClean = Shape::kSmall;

  template <int kCopy>
  [[gnu::noinline]] static Result Raw(In a, In b, Out /*out*/, std::size_t n) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
      sum +=
          static_cast<std::uint32_t>(a[i]) * static_cast<std::uint32_t>(b[i]);
    }
    return {static_cast<std::int32_t>(sum)};
  }

  [[gnu::noinline]] static Result BranchFree(In a, In b, Out /*out*/,
                                             std::size_t n) {
    std::int32_t total = 0;
    unsigned failures = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const std::int64_t product = std::int64_t{a[i]} * b[i];
      const bool wide = Outside(product, kNarrow);
      const std::int32_t next =
          total + (wide ? 1 : static_cast<std::int32_t>(product));
      const bool fails = Outside(next, kRange);
      total = fails ? 1 : next;
      failures |= static_cast<unsigned>(wide) | static_cast<unsigned>(fails);
    }
    return {total, failures != 0};
  }

  [[gnu::noinline]] static Result Branchy(In a, In b, Out /*out*/,
                                          std::size_t n) {
    Result result;
    for (std::size_t i = 0; i < n; ++i) {
      std::int32_t product = 0;
      if (Multiply::Builtin(a[i], b[i], product)) {
        product = 1;
        result.failed = true;
      }
      if (Add::Builtin(result.total, product, result.total)) {
        result.total = 1;
        result.failed = true;
      }
    }
    return result;
  }

  [[gnu::noinline]] static Integer Of(Ints a, Ints b) {
    Integer sum;
    for (std::size_t i = 0; i < a.size(); ++i) {
      sum += a[i] * b[i];
    }
    return sum;
  }
  static Result Loop(Ints a, Ints b, IntsOut /*out*/) {
    return {Of(a, b).value()};
  }

  static Result Bulk(Ints a, Ints b, IntsOut /*out*/) {
    return {checked::dot(a, b).value()};
  }
};

// Made on first use, and kept.
template <typename W>
const Tile& TileOf(Shape shape) {
  static std::map<Shape, Tile> tiles;
  auto found = tiles.find(shape);
  if (found == tiles.end()) {
    found = tiles.emplace(shape, MakeTile<W>(shape)).first;
  }
  return found->second;
}

// Three arrays of one storage type in one block, reused by every run: the
// two inputs and the output. Each starts 640 bytes further into its page
// than the one before, so that no two have addresses that agree in their
// low 12 bits (which the processor would take for a dependence of a load on
// an earlier store). Filling them again from the tile they hold is skipped.
template <typename T>
class Arrays {
 public:
  static constexpr std::size_t kCount = 3;

  // Input k takes column k of the first n rows.
  void Fill(const Tile& tile, std::size_t n) {
    if (&tile == tile_ && n == n_) {
      return;
    }
    const std::size_t stride = n + 640 / sizeof(T);
    if (block_.size() < kCount * stride + 4096 / sizeof(T)) {
      block_ = std::vector<T>();
      block_.resize(kCount * stride + 4096 / sizeof(T));
    }
    void* start = block_.data();
    std::size_t space = block_.size() * sizeof(T);
    T* const first = static_cast<T*>(
        std::align(4096, kCount * stride * sizeof(T), start, space));
    for (std::size_t k = 0; k < kCount; ++k) {
      at_[k] = first + k * stride;
      if (k < 2 && !tile.columns[k].empty()) {
        for (std::size_t done = 0; done < n; done += kTile) {
          std::copy_n(tile.columns[k].begin(), std::min(kTile, n - done),
                      at_[k] + done);
        }
      }
    }
    tile_ = &tile;
    n_ = n;
  }

  [[nodiscard]] T* At(std::size_t k) const { return at_[k]; }
  [[nodiscard]] std::span<T> Span(std::size_t k) const { return {at_[k], n_}; }
  [[nodiscard]] std::size_t Size() const { return n_; }

 private:
  std::vector<T> block_;
  T* at_[kCount] = {};
  const Tile* tile_ = nullptr;
  std::size_t n_ = 0;
};

// One for each storage type, shared by every benchmark.
template <typename T>
Arrays<T>& ArraysOf() {
  static Arrays<T> arrays;
  return arrays;
}

enum class Variant { kRaw, kRawAgain, kBranchFree, kBranchy, kLoop, kBulk };

// The peers store int32_t, the loop and the kernels Integer.
template <Variant V>
using Storage = std::conditional_t<V == Variant::kLoop || V == Variant::kBulk,
                                   Integer, std::int32_t>;

// One run of variant V of workload W over the arrays.
template <typename W, Variant V>
Result Run(const Arrays<Storage<V>>& x) {
  if constexpr (V == Variant::kRaw) {
    return W::template Raw<0>(x.At(0), x.At(1), x.At(2), x.Size());
  } else if constexpr (V == Variant::kRawAgain) {
    return W::template Raw<1>(x.At(0), x.At(1), x.At(2), x.Size());
  } else if constexpr (V == Variant::kBranchFree) {
    return W::BranchFree(x.At(0), x.At(1), x.At(2), x.Size());
  } else if constexpr (V == Variant::kBranchy) {
    return W::Branchy(x.At(0), x.At(1), x.At(2), x.Size());
  } else if constexpr (V == Variant::kLoop) {
    return W::Loop(x.Span(0), x.Span(1), x.Span(2));
  } else {
    return W::Bulk(x.Span(0), x.Span(1), x.Span(2));
  }
}

// Times variant V of W over n = range(0) rows of the shape.
template <typename W, Variant V>
void TimeArrays(benchmark::State& state, Shape shape) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const Tile& tile = TileOf<W>(shape);
  Arrays<Storage<V>>& arrays = ArraysOf<Storage<V>>();
  arrays.Fill(tile, n);
  for (auto _ : state) {
    benchmark::DoNotOptimize(Run<W, V>(arrays));
    benchmark::ClobberMemory();
  }
  checked::nan = false;
  const auto items = state.iterations() * static_cast<std::int64_t>(n);
  state.SetItemsProcessed(items);
  state.SetBytesProcessed(
      items * static_cast<std::int64_t>((W::kInputs + (W::kReduces ? 0 : 1)) *
                                        sizeof(Storage<V>)));
  state.counters["failing"] = tile.FailingShare(n);
}

// Every size of every shape; the largest for the clean shape alone.
template <typename W, Variant V>
void RegisterVariant(const char* variant) {
  for (const Shape shape : W::kShapes) {
    const std::string name = std::string("array/") + W::kName + "/" +
                             variant + "/" + NameOf(shape);
    for (const std::int64_t n : kSizes) {
      if (n == std::int64_t{kLargest} && shape != W::kClean) {
        continue;
      }
      benchmark::RegisterBenchmark(name.c_str(), TimeArrays<W, V>, shape)
          ->Arg(n)
          ->ArgName("n")
          ->MinTime(MinTime(n));
    }
  }
}

template <typename W>
void RegisterWorkload() {
  RegisterVariant<W, Variant::kRaw>("raw");
  RegisterVariant<W, Variant::kRawAgain>("raw_again");
  RegisterVariant<W, Variant::kBranchFree>("branchfree");
  RegisterVariant<W, Variant::kBranchy>("branchy");
  RegisterVariant<W, Variant::kLoop>("loop");
  RegisterVariant<W, Variant::kBulk>("bulk");
}

}  // namespace

void RegisterArrays() {
  RegisterWorkload<ElementWise<Add>>();
  RegisterWorkload<ElementWise<Subtract>>();
  RegisterWorkload<ElementWise<Multiply>>();
  RegisterWorkload<ElementWise<Divide>>();
  RegisterWorkload<Sum>();
  RegisterWorkload<Dot>();
}

}  // namespace checked_bench
