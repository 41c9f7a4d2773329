// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

// Integer against what a user would write instead, on Google Benchmark.
//
// Arrays (benchmarks named array/WORKLOAD/VARIANT/n:N/fail:P): element-wise
// + - * /, sum, dot and (a*b + c) / d over n elements (1,024: first-level
// cache; 8 Mi: memory size), P percent of the rows failing (0 or about 1).
// The variants:
//   raw       int32_t with no check, __restrict, free to vectorise
//   raw_again the same code compiled as a second function: the A/A control
//   builtins  int32_t storage, overflow builtins plus the range test, a
//             failing element set to 1 and a failure flag of its own
//   loop      the Integer operators in a plain loop
//   bulk      the kernels of integer/bulk.h
// Every checked variant's results and flag are compared with the operators'
// in cache (raw's too where nothing fails); a disagreement is an error.
//
// Text (text/WORKLOAD/VARIANT), over 1,000,000 numbers: checked against
// the standard's own plus the range test, and the formatters against a
// plain struct whose formatter writes with std::to_chars.
//
// bench/ratios.py turns the JSON output into the README's tables; bench/run
// builds, runs and prints them.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>
#include <version>

#include "integer/INTEGER.h"
#include "integer/bulk.h"
#include "integer/text.h"

#ifdef CHECKED_HAVE_FMT
#include <fmt/format.h>

#include "integer/fmt.h"
#endif

#if __has_include(<format>) &&  \
    (defined(__cpp_lib_format) || \
     (defined(_LIBCPP_VERSION) && !defined(_LIBCPP_HAS_NO_INCOMPLETE_FORMAT)))
#define CHECKED_BENCH_STD_FORMAT 1
#include <format>

#include "integer/format.h"
#endif

namespace {

using checked::Integer;

constexpr std::int32_t kRange = 1'000'000'000;
constexpr std::int32_t kNarrow = 100'000'000;  // For * / and their results.

bool Outside(std::int32_t value, std::int32_t limit) {
  return value < -limit || value > limit;
}

// splitmix64: fast, and the same numbers on every compiler and library.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}

  std::uint64_t Next() {
    std::uint64_t z = state_ += 0x9e3779b97f4a7c15U;
    z = (z ^ (z >> 30U)) * 0xbf58476d1ce4e5b9U;
    z = (z ^ (z >> 27U)) * 0x94d049bb133111ebU;
    return z ^ (z >> 31U);
  }

  // Uniform in low..high.
  std::int32_t Uniform(std::int32_t low, std::int32_t high) {
    const auto count = static_cast<std::uint64_t>(std::int64_t{high} - low + 1);
    return static_cast<std::int32_t>(
        low + static_cast<std::int64_t>(((Next() >> 32U) * count) >> 32U));
  }

  // A magnitude in low..high, either sign.
  std::int32_t Signed(std::int32_t low, std::int32_t high) {
    const std::int32_t magnitude = Uniform(low, high);
    return (Next() & 1U) != 0 ? magnitude : -magnitude;
  }

  // True once in about 100 calls.
  bool Rarely() { return Next() % 100 == 0; }

 private:
  std::uint64_t state_;
};

// Array workloads --------------------------------------------------------
//
// Operands are chosen so that the raw int32_t code never overflows (sums
// and products fit 32 bits, no divisor is 0, raw reductions add unsigned):
// every variant runs on the same numbers.

enum class Workload { kAdd, kSubtract, kMultiply, kDivide, kSum, kDot, kAxpyDiv };

constexpr std::size_t kInCache = 1024;
constexpr std::size_t kAtMemory = std::size_t{8} << 20U;

struct Result {
  std::int32_t total = 0;  // A reduction's value.
  bool failed = false;     // The builtins' own flag.
};

// The rows of one workload, as int32_t, shared by every variant.
struct Rows {
  std::vector<std::int32_t> a, b, c, d;
  std::vector<std::size_t> failing;  // Rows whose result is a NaN result.
};

// One row of operands: passing, or (where `fail`) made to fail.
struct Row {
  std::int32_t a = 0, b = 0, c = 0, d = 0;
};

Row MakeRow(Workload workload, bool fail, Random& random, const Integer& sum) {
  switch (workload) {
    case Workload::kAdd:
    case Workload::kSubtract: {
      if (!fail) {
        return {random.Signed(0, 450'000'000), random.Signed(0, 450'000'000)};
      }
      // Both beyond 600,000,000, with the signs that leave the range.
      const std::int32_t sign = random.Signed(1, 1);
      const std::int32_t other = workload == Workload::kAdd ? sign : -sign;
      return {sign * random.Uniform(600'000'000, kRange),
              other * random.Uniform(600'000'000, kRange)};
    }
    case Workload::kMultiply:
    case Workload::kDot:
      if (fail) {
        return {random.Signed(20'000, 30'000), random.Signed(20'000, 30'000)};
      }
      return workload == Workload::kDot
                 ? Row{random.Signed(0, 300), random.Signed(0, 300)}
                 : Row{random.Signed(0, 10'000), random.Signed(0, 10'000)};
    case Workload::kDivide:
      // A quotient beyond the narrow limit; no divisor is 0.
      return fail ? Row{random.Signed(500'000'000, kRange), random.Signed(1, 4)}
                  : Row{random.Signed(0, kRange), random.Signed(10, kRange)};
    case Workload::kSum:
      // A term that takes the running sum out of the range.
      return {fail ? (sum.value() >= 0 ? kRange : -kRange)
                   : random.Signed(0, 1'000)};
    case Workload::kAxpyDiv:
      // a*b beyond the narrow limit when failing; (a*b + c) / d within it
      // otherwise.
      return fail ? Row{random.Signed(20'000, 30'000),
                        random.Signed(20'000, 30'000),
                        random.Signed(0, 900'000'000), random.Signed(10, 1'000)}
                  : Row{random.Signed(0, 10'000), random.Signed(0, 10'000),
                        random.Signed(0, 900'000'000), random.Signed(10, 1'000)};
  }
  return {};
}

// What the operators give for one row, and the running sum after it.
Integer Expected(Workload workload, const Row& row, Integer& sum) {
  const Integer a(row.a);
  const Integer b(row.b);
  switch (workload) {
    case Workload::kAdd:
      return a + b;
    case Workload::kSubtract:
      return a - b;
    case Workload::kMultiply:
      return a * b;
    case Workload::kDivide:
      return a / b;
    case Workload::kSum:
      return sum += a;
    case Workload::kDot:
      return sum += a * b;
    case Workload::kAxpyDiv:
      return (a * b + Integer(row.c)) / Integer(row.d);
  }
  return {};
}

bool Reduces(Workload workload) {
  return workload == Workload::kSum || workload == Workload::kDot;
}

Row RowAt(const Rows& rows, std::size_t i) {
  const auto at = [i](const std::vector<std::int32_t>& v) {
    return v.empty() ? 0 : v[i];
  };
  return {at(rows.a), at(rows.b), at(rows.c), at(rows.d)};
}

std::size_t Inputs(Workload workload) {
  switch (workload) {
    case Workload::kSum:
      return 1;
    case Workload::kAxpyDiv:
      return 4;
    default:
      return 2;
  }
}

// The rows of a workload, at least `n` of them, made once: the first n rows
// are the same whatever the size asked for.
const Rows& RowsOf(Workload workload, bool failing, std::size_t n) {
  static std::map<std::pair<Workload, bool>, Rows> made;
  Rows& rows = made[{workload, failing}];
  if (rows.a.size() >= n) {
    return rows;
  }
  rows = Rows();
  std::vector<std::int32_t>* const columns[] = {&rows.a, &rows.b, &rows.c,
                                                &rows.d};
  Random random(0x5eed0000U + static_cast<std::uint64_t>(workload) * 2 +
                (failing ? 1 : 0));
  Integer sum;
  checked::nan = false;
  for (std::size_t i = 0; i < n; ++i) {
    const Row row = MakeRow(workload, failing && random.Rarely(), random, sum);
    const std::int32_t values[] = {row.a, row.b, row.c, row.d};
    for (std::size_t k = 0; k < Inputs(workload); ++k) {
      columns[k]->push_back(values[k]);
    }
    static_cast<void>(Expected(workload, row, sum));
    if (checked::nan) {
      rows.failing.push_back(i);
      checked::nan = false;
    }
  }
  return rows;
}

// Five arrays of one storage type in one block, reused by every run. Each
// starts 640 bytes further into its page than the one before, so that no
// two have addresses that agree in their low 12 bits (which the processor
// would take for a dependence of a load on an earlier store).
template <typename T>
class Arrays {
 public:
  static constexpr std::size_t kCount = 5;  // Four inputs and the output.

  // Array k takes operand k of the first n rows; the last is the output.
  void Fill(const Rows& rows, std::size_t n) {
    const std::size_t stride = n + 640 / sizeof(T);
    if (block_.size() < kCount * stride + 4096 / sizeof(T)) {
      block_ = std::vector<T>(kCount * stride + 4096 / sizeof(T));
    }
    void* start = block_.data();
    std::size_t space = block_.size() * sizeof(T);
    T* const first = static_cast<T*>(
        std::align(4096, kCount * stride * sizeof(T), start, space));
    const std::vector<std::int32_t>* const columns[] = {&rows.a, &rows.b,
                                                        &rows.c, &rows.d};
    for (std::size_t k = 0; k < kCount; ++k) {
      arrays_[k] = first + k * stride;
      if (k < 4 && !columns[k]->empty()) {
        std::copy_n(columns[k]->begin(), n, arrays_[k]);
      }
    }
    n_ = n;
  }

  [[nodiscard]] const T* In(std::size_t k) const { return arrays_[k]; }
  [[nodiscard]] std::span<const T> Span(std::size_t k) const {
    return {arrays_[k], n_};
  }
  [[nodiscard]] T* Out() const { return arrays_[kCount - 1]; }
  [[nodiscard]] std::span<T> OutSpan() const { return {Out(), n_}; }
  [[nodiscard]] std::size_t Size() const { return n_; }

 private:
  std::vector<T> block_;
  T* arrays_[kCount] = {};
  std::size_t n_ = 0;
};

using Raw = Arrays<std::int32_t>;
using Objects = Arrays<Integer>;

std::int32_t ValueOf(std::int32_t value) { return value; }
std::int32_t ValueOf(const Integer& value) { return value.value(); }

// The variants ------------------------------------------------------------

// Element-wise operations, as each variant writes them.
struct Add {
  static std::int32_t Raw(std::int32_t l, std::int32_t r) { return l + r; }
  static bool Builtin(std::int32_t l, std::int32_t r, std::int32_t& out) {
    return __builtin_add_overflow(l, r, &out) || Outside(out, kRange);
  }
  static Integer Checked(const Integer& l, const Integer& r) { return l + r; }
};

struct Subtract {
  static std::int32_t Raw(std::int32_t l, std::int32_t r) { return l - r; }
  static bool Builtin(std::int32_t l, std::int32_t r, std::int32_t& out) {
    return __builtin_sub_overflow(l, r, &out) || Outside(out, kRange);
  }
  static Integer Checked(const Integer& l, const Integer& r) { return l - r; }
};

struct Multiply {
  static std::int32_t Raw(std::int32_t l, std::int32_t r) { return l * r; }
  static bool Builtin(std::int32_t l, std::int32_t r, std::int32_t& out) {
    return __builtin_mul_overflow(l, r, &out) || Outside(out, kNarrow);
  }
  static Integer Checked(const Integer& l, const Integer& r) { return l * r; }
};

struct Divide {
  static std::int32_t Raw(std::int32_t l, std::int32_t r) { return l / r; }
  static bool Builtin(std::int32_t l, std::int32_t r, std::int32_t& out) {
    if (r == 0) {
      return true;
    }
    out = l / r;
    return Outside(out, kNarrow);
  }
  static Integer Checked(const Integer& l, const Integer& r) { return l / r; }
};

template <typename Op, int kCopy>
[[gnu::noinline]] void RawLoop(const std::int32_t* __restrict left,
                               const std::int32_t* __restrict right,
                               std::int32_t* __restrict out, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    out[i] = Op::Raw(left[i], right[i]);
  }
}

template <typename Op>
[[gnu::noinline]] bool BuiltinLoop(const std::int32_t* __restrict left,
                                   const std::int32_t* __restrict right,
                                   std::int32_t* __restrict out,
                                   std::size_t n) {
  bool failed = false;
  for (std::size_t i = 0; i < n; ++i) {
    std::int32_t result = 0;
    if (Op::Builtin(left[i], right[i], result)) {
      result = 1;
      failed = true;
    }
    out[i] = result;
  }
  return failed;
}

template <typename Op>
[[gnu::noinline]] void IntegerLoop(std::span<const Integer> left,
                                   std::span<const Integer> right,
                                   std::span<Integer> out) {
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = Op::Checked(left[i], right[i]);
  }
}

// Reductions and (a*b + c) / d. The raw reductions add unsigned, which is
// the code int32_t's would be, without its overflow.
template <int kCopy>
[[gnu::noinline]] std::int32_t RawSum(const std::int32_t* __restrict values,
                                      std::size_t n) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    sum += static_cast<std::uint32_t>(values[i]);
  }
  return static_cast<std::int32_t>(sum);
}

[[gnu::noinline]] Result BuiltinSum(const std::int32_t* __restrict values,
                                    std::size_t n) {
  Result result;
  for (std::size_t i = 0; i < n; ++i) {
    if (__builtin_add_overflow(result.total, values[i], &result.total) ||
        Outside(result.total, kRange)) {
      result.total = 1;
      result.failed = true;
    }
  }
  return result;
}

[[gnu::noinline]] Integer IntegerSum(std::span<const Integer> values) {
  Integer sum;
  for (const Integer& value : values) {
    // cppcheck-suppress useStlAlgorithm ; the loop is what is measured
    sum += value;
  }
  return sum;
}

template <int kCopy>
[[gnu::noinline]] std::int32_t RawDot(const std::int32_t* __restrict left,
                                      const std::int32_t* __restrict right,
                                      std::size_t n) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    sum += static_cast<std::uint32_t>(left[i]) *
           static_cast<std::uint32_t>(right[i]);
  }
  return static_cast<std::int32_t>(sum);
}

[[gnu::noinline]] Result BuiltinDot(const std::int32_t* __restrict left,
                                    const std::int32_t* __restrict right,
                                    std::size_t n) {
  Result result;
  for (std::size_t i = 0; i < n; ++i) {
    std::int32_t product = 0;
    if (__builtin_mul_overflow(left[i], right[i], &product) ||
        Outside(product, kNarrow)) {
      product = 1;
      result.failed = true;
    }
    if (__builtin_add_overflow(result.total, product, &result.total) ||
        Outside(result.total, kRange)) {
      result.total = 1;
      result.failed = true;
    }
  }
  return result;
}

[[gnu::noinline]] Integer IntegerDot(std::span<const Integer> left,
                                     std::span<const Integer> right) {
  Integer sum;
  for (std::size_t i = 0; i < left.size(); ++i) {
    sum += left[i] * right[i];
  }
  return sum;
}

template <int kCopy>
[[gnu::noinline]] void RawAxpyDiv(const std::int32_t* __restrict a,
                                  const std::int32_t* __restrict b,
                                  const std::int32_t* __restrict c,
                                  const std::int32_t* __restrict d,
                                  std::int32_t* __restrict out, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    out[i] = (a[i] * b[i] + c[i]) / d[i];
  }
}

[[gnu::noinline]] bool BuiltinAxpyDiv(const std::int32_t* __restrict a,
                                      const std::int32_t* __restrict b,
                                      const std::int32_t* __restrict c,
                                      const std::int32_t* __restrict d,
                                      std::int32_t* __restrict out,
                                      std::size_t n) {
  bool failed = false;
  for (std::size_t i = 0; i < n; ++i) {
    std::int32_t value = 0;
    if (Multiply::Builtin(a[i], b[i], value)) {
      value = 1;
      failed = true;
    }
    if (Add::Builtin(value, c[i], value)) {
      value = 1;
      failed = true;
    }
    if (Divide::Builtin(value, d[i], value)) {
      value = 1;
      failed = true;
    }
    out[i] = value;
  }
  return failed;
}

[[gnu::noinline]] void IntegerAxpyDiv(std::span<const Integer> a,
                                      std::span<const Integer> b,
                                      std::span<const Integer> c,
                                      std::span<const Integer> d,
                                      std::span<Integer> out) {
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = (a[i] * b[i] + c[i]) / d[i];
  }
}

void BulkAxpyDiv(std::span<const Integer> a, std::span<const Integer> b,
                 std::span<const Integer> c, std::span<const Integer> d,
                 std::span<Integer> out) {
  checked::multiply(a, b, out);
  checked::add(out, c, out);
  checked::divide(out, d, out);
}

// One variant of every workload, as it runs over the arrays.
template <typename Storage>
using Run = Result (*)(const Storage&);

template <typename Op, int kCopy>
Result RawElementWise(const Raw& x) {
  RawLoop<Op, kCopy>(x.In(0), x.In(1), x.Out(), x.Size());
  return {};
}
template <typename Op>
Result BuiltinElementWise(const Raw& x) {
  return {0, BuiltinLoop<Op>(x.In(0), x.In(1), x.Out(), x.Size())};
}
template <typename Op>
Result LoopElementWise(const Objects& x) {
  IntegerLoop<Op>(x.Span(0), x.Span(1), x.OutSpan());
  return {};
}
template <auto kKernel>
Result BulkElementWise(const Objects& x) {
  kKernel(x.Span(0), x.Span(1), x.OutSpan());
  return {};
}

// Registration ------------------------------------------------------------

// Runs `run` over the arrays in `storage`; checks it against the operators
// in cache. `checks_flag`: the variant reports failures (raw does not).
template <typename Storage>
void TimeArrays(benchmark::State& state, Workload workload, Run<Storage> run,
                bool checks_flag) {
  static Storage storage;
  const auto n = static_cast<std::size_t>(state.range(0));
  const Rows& rows = RowsOf(workload, state.range(1) != 0, n);
  storage.Fill(rows, n);
  for (auto _ : state) {
    benchmark::DoNotOptimize(run(storage));
    benchmark::ClobberMemory();
  }
  const auto failing = static_cast<std::size_t>(
      std::lower_bound(rows.failing.begin(), rows.failing.end(), n) -
      rows.failing.begin());
  const auto items = state.iterations() * static_cast<std::int64_t>(n);
  state.SetItemsProcessed(items);
  state.SetBytesProcessed(
      items *
      static_cast<std::int64_t>(
          (Inputs(workload) + (Reduces(workload) ? 0 : 1)) *
          sizeof(*storage.Out())));
  state.counters["failing"] =
      static_cast<double>(failing) / static_cast<double>(n);
  if (n > kInCache || (!checks_flag && failing > 0)) {
    return;
  }
  checked::nan = false;
  const Result result = run(storage);
  const bool flag = result.failed || checked::nan;
  checked::nan = false;
  Integer sum;
  bool agrees = !checks_flag || flag == (failing > 0);
  for (std::size_t i = 0; i < n; ++i) {
    const Integer expected = Expected(workload, RowAt(rows, i), sum);
    if (!Reduces(workload)) {
      agrees = agrees && ValueOf(storage.Out()[i]) == expected.value();
    }
  }
  if (Reduces(workload)) {
    agrees = agrees && result.total == sum.value();
  }
  checked::nan = false;
  if (!agrees) {
    state.SkipWithError("the results or the flag differ from the operators'");
  }
}

template <typename Storage>
void RegisterArray(const std::string& workload_name, Workload workload,
                   const std::string& variant, Run<Storage> run,
                   bool checks_flag) {
  std::string name = "array/";
  name += workload_name;
  name += '/';
  name += variant;
  for (const std::size_t n : {kInCache, kAtMemory}) {
    benchmark::internal::Benchmark* const benchmark =
        benchmark::RegisterBenchmark(
            name.c_str(),
            [workload, run, checks_flag](benchmark::State& state) {
              TimeArrays<Storage>(state, workload, run, checks_flag);
            })
            ->Args({static_cast<std::int64_t>(n), 0})
            ->Args({static_cast<std::int64_t>(n), 1})
            ->ArgNames({"n", "fail"});
    // In cache, 30 ms a repetition, however fast the variant; at memory
    // size, two passes (16 Mi elements).
    if (n == kInCache) {
      benchmark->MinTime(0.03);
    } else {
      benchmark->Iterations(2);
    }
  }
}

template <typename Op>
void RegisterElementWise(const std::string& name, Workload workload,
                         Run<Objects> bulk) {
  RegisterArray<Raw>(name, workload, "raw", RawElementWise<Op, 0>, false);
  RegisterArray<Raw>(name, workload, "raw_again", RawElementWise<Op, 1>,
                     false);
  RegisterArray<Raw>(name, workload, "builtins", BuiltinElementWise<Op>, true);
  RegisterArray<Objects>(name, workload, "loop", LoopElementWise<Op>, true);
  RegisterArray<Objects>(name, workload, "bulk", bulk, true);
}

template <int kCopy>
Result RawSumRun(const Raw& x) {
  return {RawSum<kCopy>(x.In(0), x.Size())};
}
template <int kCopy>
Result RawDotRun(const Raw& x) {
  return {RawDot<kCopy>(x.In(0), x.In(1), x.Size())};
}
template <int kCopy>
Result RawAxpyDivRun(const Raw& x) {
  RawAxpyDiv<kCopy>(x.In(0), x.In(1), x.In(2), x.In(3), x.Out(), x.Size());
  return {};
}

void RegisterArrays() {
  RegisterElementWise<Add>("add", Workload::kAdd,
                           BulkElementWise<checked::add>);
  RegisterElementWise<Subtract>("subtract", Workload::kSubtract,
                                BulkElementWise<checked::subtract>);
  RegisterElementWise<Multiply>("multiply", Workload::kMultiply,
                                BulkElementWise<checked::multiply>);
  RegisterElementWise<Divide>("divide", Workload::kDivide,
                              BulkElementWise<checked::divide>);

  RegisterArray<Raw>("sum", Workload::kSum, "raw", RawSumRun<0>, false);
  RegisterArray<Raw>("sum", Workload::kSum, "raw_again", RawSumRun<1>, false);
  RegisterArray<Raw>(
      "sum", Workload::kSum, "builtins",
      [](const Raw& x) { return BuiltinSum(x.In(0), x.Size()); }, true);
  RegisterArray<Objects>(
      "sum", Workload::kSum, "loop",
      [](const Objects& x) { return Result{IntegerSum(x.Span(0)).value()}; },
      true);
  RegisterArray<Objects>(
      "sum", Workload::kSum, "bulk",
      [](const Objects& x) { return Result{checked::sum(x.Span(0)).value()}; },
      true);

  RegisterArray<Raw>("dot", Workload::kDot, "raw", RawDotRun<0>, false);
  RegisterArray<Raw>("dot", Workload::kDot, "raw_again", RawDotRun<1>, false);
  RegisterArray<Raw>(
      "dot", Workload::kDot, "builtins",
      [](const Raw& x) { return BuiltinDot(x.In(0), x.In(1), x.Size()); },
      true);
  RegisterArray<Objects>(
      "dot", Workload::kDot, "loop",
      [](const Objects& x) {
        return Result{IntegerDot(x.Span(0), x.Span(1)).value()};
      },
      true);
  RegisterArray<Objects>(
      "dot", Workload::kDot, "bulk",
      [](const Objects& x) {
        return Result{checked::dot(x.Span(0), x.Span(1)).value()};
      },
      true);

  const std::string axpy_div = "axpy_div";  // (a*b + c) / d
  RegisterArray<Raw>(axpy_div, Workload::kAxpyDiv, "raw", RawAxpyDivRun<0>,
                     false);
  RegisterArray<Raw>(axpy_div, Workload::kAxpyDiv, "raw_again",
                     RawAxpyDivRun<1>, false);
  RegisterArray<Raw>(
      axpy_div, Workload::kAxpyDiv, "builtins",
      [](const Raw& x) {
        return Result{0, BuiltinAxpyDiv(x.In(0), x.In(1), x.In(2), x.In(3),
                                        x.Out(), x.Size())};
      },
      true);
  RegisterArray<Objects>(
      axpy_div, Workload::kAxpyDiv, "loop",
      [](const Objects& x) {
        IntegerAxpyDiv(x.Span(0), x.Span(1), x.Span(2), x.Span(3),
                       x.OutSpan());
        return Result{};
      },
      true);
  RegisterArray<Objects>(
      axpy_div, Workload::kAxpyDiv, "bulk",
      [](const Objects& x) {
        BulkAxpyDiv(x.Span(0), x.Span(1), x.Span(2), x.Span(3), x.OutSpan());
        return Result{};
      },
      true);
}

// Text workloads ----------------------------------------------------------

constexpr std::size_t kNumbers = 1'000'000;

// What a reading loop leaves: the sum of the values, and the reader's own
// failure flag where it keeps one.
struct Parsed {
  std::int64_t sum = 0;
  bool failed = false;
};

// The numbers of every text workload, made once: values across the range,
// and texts of the same values with 1 in 100 beyond the range (one space
// after each number).
struct Texts {
  std::vector<std::int32_t> values;
  std::vector<Integer> integers;
  std::string decimal;      // -123
  std::string hex;          // -0x7b
  std::string octal;        // -0173
  std::string bare_hex;     // -7b
  std::string bare_octal;   // -173

  Texts() {
    Random random(0x7e575eedU);
    char digits[40];
    const auto append = [&digits](std::string& text, std::int64_t value,
                                  const char* prefix, int base) {
      text += value < 0 ? "-" : "";
      text += prefix;
      const auto magnitude =
          static_cast<std::uint64_t>(value < 0 ? -value : value);
      text.append(digits,
                  std::to_chars(digits, digits + sizeof digits, magnitude, base)
                      .ptr);
      text += ' ';
    };
    for (std::size_t i = 0; i < kNumbers; ++i) {
      const std::int32_t value = random.Signed(0, kRange);
      values.push_back(value);
      integers.emplace_back(value);
      const std::int64_t read =
          random.Rarely() ? std::int64_t{value < 0 ? -1 : 1} * 1'500'000'000
                          : value;
      append(decimal, read, "", 10);
      append(hex, read, "0x", 16);
      append(octal, read, "0", 8);
      append(bare_hex, read, "", 16);
      append(bare_octal, read, "", 8);
    }
  }
};

const Texts& TextsMade() {
  static const Texts texts;
  return texts;
}

[[gnu::noinline]] Parsed IntegerStreamRead(std::istream& in) {
  Parsed parsed;
  Integer value;
  for (std::size_t i = 0; i < kNumbers; ++i) {
    in >> value;
    parsed.sum += value.value();
  }
  return parsed;
}

[[gnu::noinline]] Parsed LongStreamRead(std::istream& in) {
  Parsed parsed;
  long value = 0;
  for (std::size_t i = 0; i < kNumbers; ++i) {
    in >> value;
    if (value < -kRange || value > kRange) {
      value = 1;
      parsed.failed = true;
    }
    parsed.sum += value;
  }
  return parsed;
}

// checked::from_chars by the reading rule, over numbers one space apart.
[[gnu::noinline]] Parsed IntegerParse(std::string_view text) {
  Parsed parsed;
  const char* at = text.data();
  const char* const last = at + text.size();
  Integer value;
  while (at < last) {
    at = checked::from_chars(at, last, value).ptr + 1;
    parsed.sum += value.value();
  }
  return parsed;
}

// The reading rule by hand: the sign and the prefix, std::from_chars into
// an int32_t in the prefix's base, the range test.
template <int kCopy>
[[gnu::noinline]] Parsed StandardParse(std::string_view text) {
  Parsed parsed;
  const char* at = text.data();
  const char* const last = at + text.size();
  while (at < last) {
    const bool negative = *at == '-';
    at += negative || *at == '+' ? 1 : 0;
    int base = 10;
    if (*at == '0') {
      base = 8;
      if (at + 1 < last && (at[1] == 'x' || at[1] == 'X')) {
        base = 16;
        at += 2;
      }
    }
    std::int32_t value = 0;
    const std::from_chars_result end = std::from_chars(at, last, value, base);
    if (end.ec != std::errc() || value > kRange) {
      value = 1;
      parsed.failed = true;
    }
    parsed.sum += negative ? -value : value;
    at = end.ptr + 1;
  }
  return parsed;
}

// checked::from_chars with a base, where the library has it.
template <typename T>
concept ReadsInBase = requires(const char* text, T& value) {
  checked::from_chars(text, text, value, 16);
};

template <typename T>
[[gnu::noinline]] Parsed IntegerParseInBase(std::string_view text, int base) {
  Parsed parsed;
  const char* at = text.data();
  const char* const last = at + text.size();
  T value;
  while (at < last) {
    at = checked::from_chars(at, last, value, base).ptr + 1;
    parsed.sum += value.value();
  }
  return parsed;
}

// std::from_chars with the base, and the range test; used only where
// checked::from_chars takes a base.
[[maybe_unused, gnu::noinline]] Parsed StandardParseInBase(std::string_view text,
                                             int base) {
  Parsed parsed;
  const char* at = text.data();
  const char* const last = at + text.size();
  while (at < last) {
    std::int32_t value = 0;
    const std::from_chars_result end = std::from_chars(at, last, value, base);
    if (end.ec != std::errc() || Outside(value, kRange)) {
      value = 1;
      parsed.failed = true;
    }
    parsed.sum += value;
    at = end.ptr + 1;
  }
  return parsed;
}

// Writers: each sums the lengths and first characters of what it wrote.
[[gnu::noinline]] std::int64_t IntegerToChars(std::span<const Integer> values) {
  std::int64_t sum = 0;
  char text[16];
  for (const Integer& value : values) {
    // cppcheck-suppress useStlAlgorithm ; as StandardToChars' loop
    sum += (checked::to_chars(text, text + sizeof text, value).ptr - text) +
           text[0];
  }
  return sum;
}

[[gnu::noinline]] std::int64_t StandardToChars(
    std::span<const std::int32_t> values) {
  std::int64_t sum = 0;
  char text[16];
  for (const std::int32_t value : values) {
    sum += (std::to_chars(text, text + sizeof text, value).ptr - text) +
           text[0];
  }
  return sum;
}

template <typename T>
[[gnu::noinline]] std::int64_t ToString(std::span<const T> values) {
  std::int64_t sum = 0;
  for (const T& value : values) {
    std::string text;
    if constexpr (std::is_same_v<T, Integer>) {
      text = checked::to_string(value);
    } else {
      text = std::to_string(value);
    }
    sum += static_cast<std::int64_t>(text.size()) + text[0];
  }
  return sum;
}

// The floor for any custom type: a struct whose formatters write its value
// with std::to_chars and take no spec.
struct Plain {
  std::int32_t value;
};

// Takes no spec; writes the value with std::to_chars.
struct PlainFormatter {
  static constexpr auto parse(auto& ctx) { return ctx.begin(); }
  static auto format(const Plain& plain, auto& ctx) {
    char text[16];
    const char* const end =
        std::to_chars(text, text + sizeof text, plain.value).ptr;
    return std::copy(static_cast<const char*>(text), end, ctx.out());
  }
};

std::vector<Plain> Plains() {
  const std::vector<std::int32_t>& values = TextsMade().values;
  std::vector<Plain> plains(values.size());
  std::transform(values.begin(), values.end(), plains.begin(),
                 [](std::int32_t value) { return Plain{value}; });
  return plains;
}

std::span<const Plain> PlainsMade() {
  static const std::vector<Plain> plains = Plains();
  return plains;
}

}  // namespace

#ifdef CHECKED_HAVE_FMT
template <>
struct fmt::formatter<Plain> : PlainFormatter {};
#endif

#ifdef CHECKED_BENCH_STD_FORMAT
template <>
struct std::formatter<Plain> : PlainFormatter {};
#endif

namespace {

// The two formatting libraries, each with its own buffer for format_to.
#ifdef CHECKED_HAVE_FMT
struct Fmt {
  using Buffer = fmt::memory_buffer;
  template <typename T>
  static std::string Format(const T& value) {
    return fmt::format("{}", value);
  }
  template <typename T>
  static void FormatTo(Buffer& buffer, const T& value) {
    fmt::format_to(std::back_inserter(buffer), "{}", value);
  }
};
#endif

#ifdef CHECKED_BENCH_STD_FORMAT
struct Std {
  using Buffer = std::string;
  template <typename T>
  static std::string Format(const T& value) {
    return std::format("{}", value);
  }
  template <typename T>
  static void FormatTo(Buffer& buffer, const T& value) {
    std::format_to(std::back_inserter(buffer), "{}", value);
  }
};
#endif

template <typename Library, typename T>
[[gnu::noinline]] std::int64_t Format(std::span<const T> values) {
  std::int64_t sum = 0;
  for (const T& value : values) {
    const std::string text = Library::Format(value);
    sum += static_cast<std::int64_t>(text.size()) + text[0];
  }
  return sum;
}

template <typename Library, typename T>
[[gnu::noinline]] std::int64_t FormatTo(std::span<const T> values) {
  std::int64_t sum = 0;
  typename Library::Buffer buffer;
  for (const T& value : values) {
    buffer.clear();
    Library::FormatTo(buffer, value);
    sum += static_cast<std::int64_t>(buffer.size()) + buffer[0];
  }
  return sum;
}

// Registers text/NAME, which runs `run(texts)` over 1,000,000 numbers.
template <typename Function>
void RegisterText(const std::string& name, Function run) {
  benchmark::RegisterBenchmark(("text/" + name).c_str(),
                               [run](benchmark::State& state) {
                                 const Texts& texts = TextsMade();
                                 for (auto _ : state) {
                                   benchmark::DoNotOptimize(run(texts));
                                 }
                                 checked::nan = false;
                                 state.SetItemsProcessed(
                                     state.iterations() *
                                     static_cast<std::int64_t>(kNumbers));
                               })
      ->Iterations(2);
}

// Registers NAME_format and NAME_format_to, each as /checked, /int and
// /plain.
template <typename Library>
void RegisterFormats(const std::string& name) {
  const auto three = [](const std::string& workload, auto format) {
    RegisterText(workload + "/checked", [format](const Texts& t) {
      return format(std::span<const Integer>(t.integers));
    });
    RegisterText(workload + "/int", [format](const Texts& t) {
      return format(std::span<const std::int32_t>(t.values));
    });
    RegisterText(workload + "/plain", [format](const Texts& /*t*/) {
      return format(PlainsMade());
    });
  };
  three(name + "_format",
        [](auto values) { return Format<Library>(values); });
  three(name + "_format_to",
        [](auto values) { return FormatTo<Library>(values); });
}

// Instantiated only where checked::from_chars takes a base.
template <typename T>
void RegisterReadsInBase() {
  if constexpr (ReadsInBase<T>) {
    const auto both = [](const std::string& name, std::string Texts::*text,
                         int base) {
      RegisterText(name + "/checked", [text, base](const Texts& t) {
        return IntegerParseInBase<T>(t.*text, base);
      });
      RegisterText(name + "/std", [text, base](const Texts& t) {
        return StandardParseInBase(t.*text, base);
      });
    };
    both("from_chars_base_dec", &Texts::decimal, 10);
    both("from_chars_base_hex", &Texts::bare_hex, 16);
    both("from_chars_base_oct", &Texts::bare_octal, 8);
  }
}

std::istringstream& Rewound(std::istringstream& in) {
  in.clear();
  in.seekg(0);
  return in;
}

void RegisterTexts() {
  RegisterText("read/checked", [](const Texts& t) {
    static std::istringstream in(t.decimal);
    return IntegerStreamRead(Rewound(in));
  });
  RegisterText("read/long", [](const Texts& t) {
    static std::istringstream in(t.decimal);
    return LongStreamRead(Rewound(in));
  });

  RegisterText("from_chars_dec/checked",
               [](const Texts& t) { return IntegerParse(t.decimal); });
  RegisterText("from_chars_dec/std",
               [](const Texts& t) { return StandardParse<0>(t.decimal); });
  RegisterText("from_chars_dec/std_again",
               [](const Texts& t) { return StandardParse<1>(t.decimal); });
  RegisterText("from_chars_hex/checked",
               [](const Texts& t) { return IntegerParse(t.hex); });
  RegisterText("from_chars_hex/std",
               [](const Texts& t) { return StandardParse<0>(t.hex); });
  RegisterText("from_chars_oct/checked",
               [](const Texts& t) { return IntegerParse(t.octal); });
  RegisterText("from_chars_oct/std",
               [](const Texts& t) { return StandardParse<0>(t.octal); });

  RegisterReadsInBase<Integer>();

  RegisterText("to_chars/checked",
               [](const Texts& t) { return IntegerToChars(t.integers); });
  RegisterText("to_chars/std",
               [](const Texts& t) { return StandardToChars(t.values); });
  RegisterText("to_string/checked",
               [](const Texts& t) { return ToString<Integer>(t.integers); });
  RegisterText("to_string/std", [](const Texts& t) {
    return ToString<std::int32_t>(t.values);
  });

#ifdef CHECKED_HAVE_FMT
  RegisterFormats<Fmt>("fmt");
#endif
#ifdef CHECKED_BENCH_STD_FORMAT
  RegisterFormats<Std>("std");
#endif
}

}  // namespace

int main(int argc, char** argv) {
  RegisterArrays();
  RegisterTexts();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
