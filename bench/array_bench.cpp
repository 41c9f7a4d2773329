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
// The shapes of the data:
//   small       terms up to 1e6 (reductions; the total kept within 5e8)
//   large       element-wise: operands across the range with the result in
//               it; sum: terms up to 1e9, dot: factors up to 1e4, the total
//               kept within the range
//   near        small terms, the total hovering within 2e6 of the limit
//   scattered   the clean shape (large element-wise, small for reductions)
//               with about 1% of rows or steps failing, one by one
//   runs        the same share failing in runs of 64 (one run in each 6,400
//               rows, the first within the first 1,024)
// Every variant runs on the same numbers, chosen so that the raw int32_t code
// never overflows. The tests compare the kernels with the operators; here
// nothing is checked but speed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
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

namespace checked_bench {
namespace {

using checked::Integer;

// Rows are made once per workload and shape, kTile of them; larger arrays
// repeat them (a reduction's rows bring its total back to 0 at the end).
constexpr std::size_t kTile = std::size_t{1} << 20U;
constexpr std::size_t kLargest = std::size_t{64} << 20U;
constexpr std::size_t kRunLength = 64;
constexpr std::size_t kRunPeriod = 6'400;
constexpr std::size_t kReturnRows = 16;  // A reduction's last rows: to 0.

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

enum class Shape { kSmall, kLarge, kNear, kScattered, kRuns };

const char* NameOf(Shape shape) {
  switch (shape) {
    case Shape::kSmall:
      return "small";
    case Shape::kLarge:
      return "large";
    case Shape::kNear:
      return "near";
    case Shape::kScattered:
      return "scattered";
    case Shape::kRuns:
      return "runs";
  }
  return "";
}

constexpr std::array kElementWiseShapes{Shape::kLarge, Shape::kScattered,
                                        Shape::kRuns};
constexpr std::array kReductionShapes{Shape::kSmall, Shape::kLarge,
                                      Shape::kNear, Shape::kScattered,
                                      Shape::kRuns};

using Row = std::array<std::int32_t, 2>;  // Operands a and b.

using In = const std::int32_t* __restrict;
using Out = std::int32_t* __restrict;
using Ints = std::span<const Integer>;
using IntsOut = std::span<Integer>;

struct Result {
  std::int32_t total = 0;  // A reduction's value.
  bool failed = false;     // A peer's own flag.
};

// The term that keeps total + term within low..high: term or -term. Either
// does when |term| <= (high - low) / 2 and total lies within low..high.
std::int32_t Reflected(std::int32_t total, std::int32_t term, std::int32_t low,
                       std::int32_t high) {
  const std::int64_t next = std::int64_t{total} + term;
  return next < low || next > high ? -term : term;
}

// The low end of the near shape's window, which its first rows step into.
constexpr std::int32_t kNearLow = kRange - 2'000'000;

// The four element-wise operations: their rows, passing or (where `fail`)
// made to fail, the operator (on int32_t and on Integer alike), the
// branch-free and the branchy forms on int32_t, and the kernel. Checked and
// Builtin store the result in `out` and say whether it fails.
Row AddOrSubtractRow(bool fail, bool add, Random& random) {
  if (fail) {
    // Both beyond 600,000,000, with the signs that leave the range.
    const std::int32_t sign = random.Signed(1, 1);
    const std::int32_t other = add ? sign : -sign;
    return {sign * random.Uniform(600'000'000, kRange),
            other * random.Uniform(600'000'000, kRange)};
  }
  // Across the range, b chosen so that the result stays within it.
  const std::int32_t a = random.Signed(0, kRange);
  return {a, add ? random.Uniform(std::max(-kRange, -kRange - a),
                                  std::min(kRange, kRange - a))
                 : random.Uniform(std::max(-kRange, a - kRange),
                                  std::min(kRange, a + kRange))};
}

struct Add {
  static constexpr const char* kName = "add";
  static Row Make(Shape /*shape*/, bool fail, Random& random) {
    return AddOrSubtractRow(fail, true, random);
  }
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

struct Subtract {
  static constexpr const char* kName = "subtract";
  static Row Make(Shape /*shape*/, bool fail, Random& random) {
    return AddOrSubtractRow(fail, false, random);
  }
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

struct Multiply {
  static constexpr const char* kName = "multiply";
  static Row Make(Shape /*shape*/, bool fail, Random& random) {
    return fail ? Row{random.Signed(20'000, 30'000),
                      random.Signed(20'000, 30'000)}
                : Row{random.Signed(0, 10'000), random.Signed(0, 10'000)};
  }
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

struct Divide {
  static constexpr const char* kName = "divide";
  // A quotient beyond the narrow limit when failing; no divisor is 0, which
  // raw int32_t code could not survive.
  static Row Make(Shape /*shape*/, bool fail, Random& random) {
    return fail ? Row{random.Signed(500'000'000, kRange), random.Signed(1, 4)}
                : Row{random.Signed(0, kRange), random.Signed(10, kRange)};
  }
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
  static constexpr bool kReduces = false;
  static constexpr std::size_t kInputs = 2;
  static constexpr std::span<const Shape> kShapes{kElementWiseShapes};
  static constexpr Shape kClean = Shape::kLarge;

  static bool Expected(const Row& row, Integer& /*total*/) {
    static_cast<void>(Op::kOperator(Integer(row[0]), Integer(row[1])));
    return checked::nan;
  }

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
struct Sum {
  static constexpr const char* kName = "sum";
  static constexpr bool kReduces = true;
  static constexpr std::size_t kInputs = 1;
  static constexpr std::span<const Shape> kShapes{kReductionShapes};
  static constexpr Shape kClean = Shape::kSmall;

  // Failing: a term that takes the running total out of the range.
  static Row Make(Shape shape, bool fail, Random& random, std::int32_t total) {
    if (fail) {
      return {total >= 0 ? kRange : -kRange};
    }
    switch (shape) {
      case Shape::kLarge:
        return {Reflected(total, random.Signed(0, kRange), -kRange, kRange)};
      case Shape::kNear:
        if (total < kNearLow) {
          return {std::min(kNearLow + 1'000'000 - total, kRange)};
        }
        return {Reflected(total, random.Signed(0, 1'000'000), kNearLow,
                          kRange)};
      default:
        return {Reflected(total, random.Signed(0, 1'000'000), -kRange / 2,
                          kRange / 2)};
    }
  }
  // A step towards 0 of at most the narrow limit.
  static Row Return(std::int32_t total) {
    return {std::clamp(-total, -kNarrow, kNarrow)};
  }
  static bool Expected(const Row& row, Integer& total) {
    total += Integer(row[0]);
    return checked::nan;
  }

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

struct Dot {
  static constexpr const char* kName = "dot";
  static constexpr bool kReduces = true;
  static constexpr std::size_t kInputs = 2;
  static constexpr std::span<const Shape> kShapes{kReductionShapes};
  static constexpr Shape kClean = Shape::kSmall;

  // Failing: a product beyond the narrow limit. The sign of a keeps the
  // total within its bounds.
  static Row Make(Shape shape, bool fail, Random& random, std::int32_t total) {
    if (fail) {
      return {random.Signed(20'000, 30'000), random.Signed(20'000, 30'000)};
    }
    std::int32_t low = -kRange / 2;
    std::int32_t high = kRange / 2;
    std::int32_t factor = 1'000;
    if (shape == Shape::kLarge) {
      low = -kRange;
      high = kRange;
      factor = 10'000;
    } else if (shape == Shape::kNear) {
      if (total < kNearLow) {
        return {1, std::min(kNearLow + 1'000'000 - total, kNarrow)};
      }
      low = kNearLow;
      high = kRange;
    }
    const std::int32_t a = random.Signed(0, factor);
    const std::int32_t b = random.Signed(0, factor);
    return {Reflected(total, a * b, low, high) == a * b ? a : -a, b};
  }
  static Row Return(std::int32_t total) {
    return {1, std::clamp(-total, -kNarrow, kNarrow)};
  }
  static bool Expected(const Row& row, Integer& total) {
    total += Integer(row[0]) * Integer(row[1]);
    return checked::nan;
  }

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

// Which of a shape's rows fail: about 1 in 100 one by one, or runs of 64,
// one in each period; none among a reduction's last rows.
class Failures {
 public:
  Failures(Shape shape, std::size_t end, Random& random)
      : shape_(shape), end_(end), random_(random) {}

  bool At(std::size_t i) {
    if (i >= end_) {
      return false;
    }
    if (shape_ == Shape::kScattered) {
      return random_.Rarely();
    }
    if (shape_ != Shape::kRuns) {
      return false;
    }
    if (i % kRunPeriod == 0) {
      const std::size_t room = i == 0 ? 1'024 : kRunPeriod;
      run_ = i + static_cast<std::size_t>(random_.Uniform(
                     0, static_cast<std::int32_t>(room - kRunLength)));
    }
    return i >= run_ && i < run_ + kRunLength && run_ + kRunLength <= end_;
  }

 private:
  Shape shape_;
  std::size_t end_;
  Random& random_;
  std::size_t run_ = 0;
};

// The rows of one workload and shape, kTile of them, as int32_t: a column
// per input, and which rows (or steps) the operators make fail, counted.
struct Tile {
  std::vector<std::int32_t> columns[2];
  std::vector<std::uint32_t> failing;  // Failing rows before each 1,024.

  // The share of the first n rows that fail (n a multiple of 1,024).
  [[nodiscard]] double FailingShare(std::size_t n) const {
    const std::size_t whole = n / kTile;
    const std::size_t part = (n % kTile) / 1'024;
    const std::size_t count =
        whole * failing.back() + (part == 0 ? 0 : failing[part - 1]);
    return static_cast<double>(count) / static_cast<double>(n);
  }
};

template <typename W>
Tile MakeTile(Shape shape) {
  Tile tile;
  Random random(0x5eed0000U + static_cast<std::uint64_t>(shape));
  Failures failures(shape, W::kReduces ? kTile - kReturnRows : kTile, random);
  Integer total;
  std::uint32_t failing = 0;
  for (std::size_t i = 0; i < kTile; ++i) {
    Row row{};
    const bool fail = failures.At(i);
    if constexpr (W::kReduces) {
      row = i < kTile - kReturnRows
                ? W::Make(shape, fail, random, total.value())
                : W::Return(total.value());
    } else {
      row = W::Make(shape, fail, random);
    }
    for (std::size_t k = 0; k < W::kInputs; ++k) {
      tile.columns[k].push_back(row[k]);
    }
    checked::nan = false;
    failing += W::Expected(row, total) ? 1U : 0U;
    if ((i + 1) % 1'024 == 0) {
      tile.failing.push_back(failing);
    }
  }
  checked::nan = false;
  return tile;
}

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
