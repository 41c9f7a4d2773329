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
//   bulk      the kernels of checked/bulk.h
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
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>
#include <version>

#include "checked/integer.h"
#include "checked/bulk.h"
#include "checked/text.h"

#ifdef CHECKED_HAVE_FMT
#include <fmt/format.h>

#include "checked/fmt.h"
#endif

#if __has_include(<format>) &&  \
    (defined(__cpp_lib_format) || \
     (defined(_LIBCPP_VERSION) && !defined(_LIBCPP_HAS_NO_INCOMPLETE_FORMAT)))
#define CHECKED_BENCH_STD_FORMAT 1
#include <format>

#include "checked/format.h"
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
// Each workload is a struct: kName, how many input arrays it reads, how its
// rows are made, what the operators give for a row, and its variants. The
// operands are chosen so that the raw int32_t code never overflows (sums and
// products fit 32 bits, no divisor is 0, raw reductions add unsigned): every
// variant runs on the same numbers. Every variant takes the four input
// arrays and the output, and uses those its workload needs.

constexpr std::int64_t kInCache = 1024;
constexpr std::int64_t kAtMemory = std::int64_t{8} << 20U;

using Row = std::array<std::int32_t, 4>;  // Operands a, b, c, d.

using In = const std::int32_t* __restrict;
using Out = std::int32_t* __restrict;
using Ints = std::span<const Integer>;
using IntsOut = std::span<Integer>;

struct Result {
  std::int32_t total = 0;  // A reduction's value.
  bool failed = false;     // The builtins' own flag.
};

// The four element-wise operations: their rows, passing or (where `fail`)
// made to fail, the operator (on int32_t and on Integer alike), the builtins'
// form and the bulk kernel.
Row AddOrSubtractRow(bool fail, bool add, Random& random) {
  if (!fail) {
    return {random.Signed(0, 450'000'000), random.Signed(0, 450'000'000)};
  }
  // Both beyond 600,000,000, with the signs that leave the range.
  const std::int32_t sign = random.Signed(1, 1);
  const std::int32_t other = add ? sign : -sign;
  return {sign * random.Uniform(600'000'000, kRange),
          other * random.Uniform(600'000'000, kRange)};
}

struct Add {
  static constexpr const char* kName = "add";
  static Row Make(bool fail, Random& random, const Integer& /*sum*/) {
    return AddOrSubtractRow(fail, true, random);
  }
  static constexpr std::plus<> kOperator{};
  static bool Builtin(std::int32_t l, std::int32_t r, std::int32_t& out) {
    return __builtin_add_overflow(l, r, &out) || Outside(out, kRange);
  }
  static void Kernel(Ints l, Ints r, IntsOut out) { checked::add(l, r, out); }
};

struct Subtract {
  static constexpr const char* kName = "subtract";
  static Row Make(bool fail, Random& random, const Integer& /*sum*/) {
    return AddOrSubtractRow(fail, false, random);
  }
  static constexpr std::minus<> kOperator{};
  static bool Builtin(std::int32_t l, std::int32_t r, std::int32_t& out) {
    return __builtin_sub_overflow(l, r, &out) || Outside(out, kRange);
  }
  static void Kernel(Ints l, Ints r, IntsOut out) {
    checked::subtract(l, r, out);
  }
};

struct Multiply {
  static constexpr const char* kName = "multiply";
  static Row Make(bool fail, Random& random, const Integer& /*sum*/) {
    return fail ? Row{random.Signed(20'000, 30'000),
                      random.Signed(20'000, 30'000)}
                : Row{random.Signed(0, 10'000), random.Signed(0, 10'000)};
  }
  static constexpr std::multiplies<> kOperator{};
  static bool Builtin(std::int32_t l, std::int32_t r, std::int32_t& out) {
    return __builtin_mul_overflow(l, r, &out) || Outside(out, kNarrow);
  }
  static void Kernel(Ints l, Ints r, IntsOut out) {
    checked::multiply(l, r, out);
  }
};

struct Divide {
  static constexpr const char* kName = "divide";
  // A quotient beyond the narrow limit when failing; no divisor is 0.
  static Row Make(bool fail, Random& random, const Integer& /*sum*/) {
    return fail ? Row{random.Signed(500'000'000, kRange), random.Signed(1, 4)}
                : Row{random.Signed(0, kRange), random.Signed(10, kRange)};
  }
  static constexpr std::divides<> kOperator{};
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
  static constexpr std::size_t kInputs = 2;
  static constexpr bool kReduces = false;

  static Integer Expected(const Row& row, Integer& /*sum*/) {
    return Op::kOperator(Integer(row[0]), Integer(row[1]));
  }

  template <int kCopy>
  [[gnu::noinline]] static Result Raw(In a, In b, In /*c*/, In /*d*/, Out out,
                                      std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      out[i] = Op::kOperator(a[i], b[i]);
    }
    return {};
  }

  [[gnu::noinline]] static Result Builtins(In a, In b, In /*c*/, In /*d*/,
                                           Out out, std::size_t n) {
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

  [[gnu::noinline]] static Result Loop(Ints a, Ints b, Ints /*c*/, Ints /*d*/,
                                       IntsOut out) {
    for (std::size_t i = 0; i < out.size(); ++i) {
      out[i] = Op::kOperator(a[i], b[i]);
    }
    return {};
  }

  static Result Bulk(Ints a, Ints b, Ints /*c*/, Ints /*d*/, IntsOut out) {
    Op::Kernel(a, b, out);
    return {};
  }
};

// The reductions: the raw ones add unsigned, which is the code int32_t's
// would be, without its overflow.
struct Sum {
  static constexpr const char* kName = "sum";
  static constexpr std::size_t kInputs = 1;
  static constexpr bool kReduces = true;

  // Failing: a term that takes the running sum out of the range.
  static Row Make(bool fail, Random& random, const Integer& sum) {
    return {fail ? (sum.value() >= 0 ? kRange : -kRange)
                 : random.Signed(0, 1'000)};
  }
  static Integer Expected(const Row& row, Integer& sum) {
    return sum += Integer(row[0]);
  }

  template <int kCopy>
  [[gnu::noinline]] static Result Raw(In values, In /*b*/, In /*c*/, In /*d*/,
                                      Out /*out*/, std::size_t n) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
      sum += static_cast<std::uint32_t>(values[i]);
    }
    return {static_cast<std::int32_t>(sum)};
  }

  [[gnu::noinline]] static Result Builtins(In values, In /*b*/, In /*c*/,
                                           In /*d*/, Out /*out*/,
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

  // As a user writes it: a function that returns the Integer.
  [[gnu::noinline]] static Integer Of(Ints values) {
    Integer sum;
    for (const Integer& value : values) {
      // cppcheck-suppress useStlAlgorithm ; the loop is what is measured
      sum += value;
    }
    return sum;
  }
  static Result Loop(Ints values, Ints /*b*/, Ints /*c*/, Ints /*d*/,
                     IntsOut /*out*/) {
    return {Of(values).value()};
  }

  static Result Bulk(Ints values, Ints /*b*/, Ints /*c*/, Ints /*d*/,
                     IntsOut /*out*/) {
    return {checked::sum(values).value()};
  }
};

struct Dot {
  static constexpr const char* kName = "dot";
  static constexpr std::size_t kInputs = 2;
  static constexpr bool kReduces = true;

  static Row Make(bool fail, Random& random, const Integer& /*sum*/) {
    return fail ? Row{random.Signed(20'000, 30'000),
                      random.Signed(20'000, 30'000)}
                : Row{random.Signed(0, 300), random.Signed(0, 300)};
  }
  static Integer Expected(const Row& row, Integer& sum) {
    return sum += Integer(row[0]) * Integer(row[1]);
  }

  template <int kCopy>
  [[gnu::noinline]] static Result Raw(In a, In b, In /*c*/, In /*d*/,
                                      Out /*out*/, std::size_t n) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
      sum +=
          static_cast<std::uint32_t>(a[i]) * static_cast<std::uint32_t>(b[i]);
    }
    return {static_cast<std::int32_t>(sum)};
  }

  [[gnu::noinline]] static Result Builtins(In a, In b, In /*c*/, In /*d*/,
                                           Out /*out*/, std::size_t n) {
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
  static Result Loop(Ints a, Ints b, Ints /*c*/, Ints /*d*/, IntsOut /*out*/) {
    return {Of(a, b).value()};
  }

  static Result Bulk(Ints a, Ints b, Ints /*c*/, Ints /*d*/, IntsOut /*out*/) {
    return {checked::dot(a, b).value()};
  }
};

// out[i] = (a[i]*b[i] + c[i]) / d[i].
struct AxpyDiv {
  static constexpr const char* kName = "axpy_div";
  static constexpr std::size_t kInputs = 4;
  static constexpr bool kReduces = false;

  // a*b beyond the narrow limit when failing; (a*b + c) / d within it
  // otherwise.
  static Row Make(bool fail, Random& random, const Integer& /*sum*/) {
    return fail ? Row{random.Signed(20'000, 30'000),
                      random.Signed(20'000, 30'000),
                      random.Signed(0, 900'000'000), random.Signed(10, 1'000)}
                : Row{random.Signed(0, 10'000), random.Signed(0, 10'000),
                      random.Signed(0, 900'000'000), random.Signed(10, 1'000)};
  }
  static Integer Expected(const Row& row, Integer& /*sum*/) {
    return (Integer(row[0]) * Integer(row[1]) + Integer(row[2])) /
           Integer(row[3]);
  }

  template <int kCopy>
  [[gnu::noinline]] static Result Raw(In a, In b, In c, In d, Out out,
                                      std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      out[i] = (a[i] * b[i] + c[i]) / d[i];
    }
    return {};
  }

  [[gnu::noinline]] static Result Builtins(In a, In b, In c, In d, Out out,
                                           std::size_t n) {
    Result result;
    for (std::size_t i = 0; i < n; ++i) {
      std::int32_t value = 0;
      if (Multiply::Builtin(a[i], b[i], value)) {
        value = 1;
        result.failed = true;
      }
      if (Add::Builtin(value, c[i], value)) {
        value = 1;
        result.failed = true;
      }
      if (Divide::Builtin(value, d[i], value)) {
        value = 1;
        result.failed = true;
      }
      out[i] = value;
    }
    return result;
  }

  [[gnu::noinline]] static Result Loop(Ints a, Ints b, Ints c, Ints d,
                                       IntsOut out) {
    for (std::size_t i = 0; i < out.size(); ++i) {
      out[i] = (a[i] * b[i] + c[i]) / d[i];
    }
    return {};
  }

  static Result Bulk(Ints a, Ints b, Ints c, Ints d, IntsOut out) {
    checked::multiply(a, b, out);
    checked::add(out, c, out);
    checked::divide(out, d, out);
    return {};
  }
};

// The rows of one workload, kAtMemory of them, as int32_t, shared by every
// variant: a column per input, and the rows whose result is a NaN result.
struct Rows {
  std::vector<std::int32_t> columns[4];
  std::vector<std::size_t> failing;
};

template <typename W>
Rows MakeRows(bool failing) {
  Rows rows;
  Random random(failing ? 0x5eed0001U : 0x5eed0000U);
  Integer sum;
  checked::nan = false;
  for (std::size_t i = 0; i < static_cast<std::size_t>(kAtMemory); ++i) {
    const Row row = W::Make(failing && random.Rarely(), random, sum);
    for (std::size_t k = 0; k < W::kInputs; ++k) {
      rows.columns[k].push_back(row[k]);
    }
    static_cast<void>(W::Expected(row, sum));
    if (checked::nan) {
      rows.failing.push_back(i);
      checked::nan = false;
    }
  }
  return rows;
}

// Made once, on first use.
template <typename W>
const Rows& RowsOf(bool failing) {
  static const Rows rows[] = {MakeRows<W>(false), MakeRows<W>(true)};
  return rows[failing ? 1 : 0];
}

// Five arrays of one storage type in one block, reused by every run: the
// four inputs and the output. Each starts 640 bytes further into its page
// than the one before, so that no two have addresses that agree in their
// low 12 bits (which the processor would take for a dependence of a load on
// an earlier store).
template <typename T>
class Arrays {
 public:
  static constexpr std::size_t kCount = 5;

  // Array k takes operand k of the first n rows.
  void Fill(const Rows& rows, std::size_t n) {
    const std::size_t stride = n + 640 / sizeof(T);
    block_.resize(std::max(block_.size(), kCount * stride + 4096 / sizeof(T)));
    void* start = block_.data();
    std::size_t space = block_.size() * sizeof(T);
    T* const first = static_cast<T*>(
        std::align(4096, kCount * stride * sizeof(T), start, space));
    for (std::size_t k = 0; k < kCount; ++k) {
      at_[k] = first + k * stride;
      if (k < 4 && !rows.columns[k].empty()) {
        std::copy_n(rows.columns[k].begin(), n, at_[k]);
      }
    }
    n_ = n;
  }

  [[nodiscard]] T* At(std::size_t k) const { return at_[k]; }
  [[nodiscard]] std::span<T> Span(std::size_t k) const { return {at_[k], n_}; }
  [[nodiscard]] std::size_t Size() const { return n_; }

 private:
  std::vector<T> block_;
  T* at_[kCount] = {};
  std::size_t n_ = 0;
};

// One for each storage type, shared by every benchmark.
template <typename T>
Arrays<T>& ArraysOf() {
  static Arrays<T> arrays;
  return arrays;
}

enum class Variant { kRaw, kRawAgain, kBuiltins, kLoop, kBulk };

// Raw and builtins store int32_t, the others Integer.
template <Variant V>
using Storage = std::conditional_t<V == Variant::kLoop || V == Variant::kBulk,
                                   Integer, std::int32_t>;

// One run of variant V of workload W over the arrays.
template <typename W, Variant V>
Result Run(const Arrays<Storage<V>>& x) {
  if constexpr (V == Variant::kRaw) {
    return W::template Raw<0>(x.At(0), x.At(1), x.At(2), x.At(3), x.At(4),
                              x.Size());
  } else if constexpr (V == Variant::kRawAgain) {
    return W::template Raw<1>(x.At(0), x.At(1), x.At(2), x.At(3), x.At(4),
                              x.Size());
  } else if constexpr (V == Variant::kBuiltins) {
    return W::Builtins(x.At(0), x.At(1), x.At(2), x.At(3), x.At(4), x.Size());
  } else if constexpr (V == Variant::kLoop) {
    return W::Loop(x.Span(0), x.Span(1), x.Span(2), x.Span(3), x.Span(4));
  } else {
    return W::Bulk(x.Span(0), x.Span(1), x.Span(2), x.Span(3), x.Span(4));
  }
}

std::int32_t ValueOf(std::int32_t value) { return value; }
std::int32_t ValueOf(const Integer& value) { return value.value(); }

// Times variant V of W over n = range(0) rows, failing or not (range(1));
// then, in cache, checks it against the operators.
template <typename W, Variant V>
void TimeArrays(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const Rows& rows = RowsOf<W>(state.range(1) != 0);
  Arrays<Storage<V>>& arrays = ArraysOf<Storage<V>>();
  arrays.Fill(rows, n);
  for (auto _ : state) {
    benchmark::DoNotOptimize(Run<W, V>(arrays));
    benchmark::ClobberMemory();
  }
  const auto failing = static_cast<std::size_t>(
      std::lower_bound(rows.failing.begin(), rows.failing.end(), n) -
      rows.failing.begin());
  const auto items = state.iterations() * static_cast<std::int64_t>(n);
  state.SetItemsProcessed(items);
  state.SetBytesProcessed(
      items * static_cast<std::int64_t>((W::kInputs + (W::kReduces ? 0 : 1)) *
                                        sizeof(Storage<V>)));
  state.counters["failing"] =
      static_cast<double>(failing) / static_cast<double>(n);

  // Raw reports no failures, and its results agree only where none fail.
  constexpr bool kChecksFlag = V != Variant::kRaw && V != Variant::kRawAgain;
  if (n > kInCache || (!kChecksFlag && failing > 0)) {
    return;
  }
  checked::nan = false;
  const Result result = Run<W, V>(arrays);
  const bool flag = result.failed || checked::nan;
  checked::nan = false;
  Integer sum;
  bool agrees = !kChecksFlag || flag == (failing > 0);
  for (std::size_t i = 0; i < n; ++i) {
    Row row{};
    for (std::size_t k = 0; k < W::kInputs; ++k) {
      row[k] = rows.columns[k][i];
    }
    const Integer expected = W::Expected(row, sum);
    agrees =
        agrees && (W::kReduces || ValueOf(arrays.At(4)[i]) == expected.value());
  }
  agrees = agrees && (!W::kReduces || result.total == sum.value());
  checked::nan = false;
  if (!agrees) {
    state.SkipWithError("the results or the flag differ from the operators'");
  }
}

// In cache, 30 ms a repetition, however fast the variant; at memory size,
// two passes (16 Mi elements).
template <typename W, Variant V>
void RegisterArray(const char* variant) {
  const std::string name = std::string("array/") + W::kName + "/" + variant;
  benchmark::RegisterBenchmark(name.c_str(), TimeArrays<W, V>)
      ->ArgsProduct({{kInCache}, {0, 1}})
      ->ArgNames({"n", "fail"})
      ->MinTime(0.03);
  benchmark::RegisterBenchmark(name.c_str(), TimeArrays<W, V>)
      ->ArgsProduct({{kAtMemory}, {0, 1}})
      ->ArgNames({"n", "fail"})
      ->Iterations(2);
}

template <typename W>
void RegisterWorkload() {
  RegisterArray<W, Variant::kRaw>("raw");
  RegisterArray<W, Variant::kRawAgain>("raw_again");
  RegisterArray<W, Variant::kBuiltins>("builtins");
  RegisterArray<W, Variant::kLoop>("loop");
  RegisterArray<W, Variant::kBulk>("bulk");
}

void RegisterArrays() {
  RegisterWorkload<ElementWise<Add>>();
  RegisterWorkload<ElementWise<Subtract>>();
  RegisterWorkload<ElementWise<Multiply>>();
  RegisterWorkload<ElementWise<Divide>>();
  RegisterWorkload<Sum>();
  RegisterWorkload<Dot>();
  RegisterWorkload<AxpyDiv>();
}

// Text workloads ----------------------------------------------------------

constexpr std::size_t kNumbers = 1'000'000;

// The floor for any custom type: a struct whose formatters take no spec and
// write its value with std::to_chars.
struct Plain {
  std::int32_t value;
};

struct PlainFormatter {
  static constexpr auto parse(auto& ctx) { return ctx.begin(); }
  static auto format(const Plain& plain, auto& ctx) {
    char text[16];
    const char* const end =
        std::to_chars(text, text + sizeof text, plain.value).ptr;
    return std::copy(static_cast<const char*>(text), end, ctx.out());
  }
};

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

// The numbers of every text workload, made once: values across the range,
// and texts of the same values with 1 in 100 beyond the range (one space
// after each number).
struct Texts {
  std::vector<std::int32_t> values;
  std::vector<Integer> integers;
  std::vector<Plain> plains;
  std::string decimal;     // -123
  std::string hex;         // -0x7b
  std::string octal;       // -0173
  std::string bare_hex;    // -7b
  std::string bare_octal;  // -173

  Texts() {
    Random random(0x7e575eedU);
    char digits[40];
    const auto append = [&digits](std::string& text, std::int64_t value,
                                  const char* prefix, int base) {
      text += value < 0 ? "-" : "";
      text += prefix;
      const auto magnitude =
          static_cast<std::uint64_t>(value < 0 ? -value : value);
      text.append(
          digits,
          std::to_chars(digits, digits + sizeof digits, magnitude, base).ptr);
      text += ' ';
    };
    for (std::size_t i = 0; i < kNumbers; ++i) {
      const std::int32_t value = random.Signed(0, kRange);
      values.push_back(value);
      integers.emplace_back(value);
      plains.push_back({value});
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

// What a reading loop leaves: the sum of the values, and the reader's own
// failure flag where it keeps one.
struct Parsed {
  std::int64_t sum = 0;
  bool failed = false;
};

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

// checked::from_chars over numbers one space apart: by the reading rule,
// or in `base`.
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

[[gnu::noinline]] Parsed IntegerParseInBase(std::string_view text, int base) {
  Parsed parsed;
  const char* at = text.data();
  const char* const last = at + text.size();
  Integer value;
  while (at < last) {
    at = checked::from_chars(at, last, value, base).ptr + 1;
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

// std::from_chars with the base, and the range test.
[[gnu::noinline]] Parsed StandardParseInBase(std::string_view text, int base) {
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

// The checked writers and the standard's, chosen by the value's type.
std::to_chars_result ToChars(char* first, char* last, const Integer& value) {
  return checked::to_chars(first, last, value);
}
std::to_chars_result ToChars(char* first, char* last, std::int32_t value) {
  return std::to_chars(first, last, value);
}
std::string ToString(const Integer& value) { return checked::to_string(value); }
std::string ToString(std::int32_t value) { return std::to_string(value); }

// Writes every value with `write`, which returns the text or a view of it;
// sums the texts' lengths and first characters.
template <typename T, typename Write>
[[gnu::noinline]] std::int64_t WriteAll(std::span<const T> values,
                                        Write write) {
  std::int64_t sum = 0;
  for (const T& value : values) {
    const auto text = write(value);
    sum += static_cast<std::int64_t>(text.size()) + text[0];
  }
  return sum;
}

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

// Registers text/NAME, which runs `run(texts)` over the numbers.
template <typename Function>
void RegisterText(const std::string& name, Function run) {
  const auto time = [run](benchmark::State& state) {
    const Texts& texts = TextsMade();
    for (auto _ : state) {
      benchmark::DoNotOptimize(run(texts));
    }
    checked::nan = false;
    state.SetItemsProcessed(state.iterations() *
                            static_cast<std::int64_t>(kNumbers));
  };
  benchmark::RegisterBenchmark(("text/" + name).c_str(), time)->Iterations(2);
}

// Registers NAME/checked and NAME/PEER: `write_all` over the numbers as
// Integer and as int32_t.
template <typename WriteAllOf>
void RegisterWriters(const std::string& name, const char* peer,
                     WriteAllOf write_all) {
  RegisterText(name + "/checked", [write_all](const Texts& t) {
    return write_all(std::span(t.integers));
  });
  RegisterText(name + "/" + peer, [write_all](const Texts& t) {
    return write_all(std::span(t.values));
  });
}

// Registers NAME_format and NAME_format_to, each as /checked, /int and
// /plain.
template <typename Library>
void RegisterFormats(const std::string& name) {
  const auto format = [](auto values) {
    return WriteAll(values,
                    [](const auto& value) { return Library::Format(value); });
  };
  const auto format_to = [](auto values) {
    typename Library::Buffer buffer;
    return WriteAll(values, [&buffer](const auto& value) {
      buffer.clear();
      Library::FormatTo(buffer, value);
      return std::string_view(buffer.data(), buffer.size());
    });
  };
  RegisterWriters(name + "_format", "int", format);
  RegisterText(name + "_format/plain", [format](const Texts& t) {
    return format(std::span(t.plains));
  });
  RegisterWriters(name + "_format_to", "int", format_to);
  RegisterText(name + "_format_to/plain", [format_to](const Texts& t) {
    return format_to(std::span(t.plains));
  });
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

  struct Reading {
    const char* name;
    std::string Texts::*text;
    int base;
  };
  // With the prefix (read by the reading rule), and bare (read in a base).
  for (const Reading& r :
       {Reading{"dec", &Texts::decimal, 10}, Reading{"hex", &Texts::hex, 16},
        Reading{"oct", &Texts::octal, 8}}) {
    const std::string name = std::string("from_chars_") + r.name;
    RegisterText(name + "/checked", [text = r.text](const Texts& t) {
      return IntegerParse(t.*text);
    });
    RegisterText(name + "/std", [text = r.text](const Texts& t) {
      return StandardParse<0>(t.*text);
    });
  }
  RegisterText("from_chars_dec/std_again",
               [](const Texts& t) { return StandardParse<1>(t.decimal); });
  for (const Reading& r : {Reading{"dec", &Texts::decimal, 10},
                           Reading{"hex", &Texts::bare_hex, 16},
                           Reading{"oct", &Texts::bare_octal, 8}}) {
    const std::string name = std::string("from_chars_base_") + r.name;
    RegisterText(name + "/checked",
                 [text = r.text, base = r.base](const Texts& t) {
                   return IntegerParseInBase(t.*text, base);
                 });
    RegisterText(name + "/std", [text = r.text, base = r.base](const Texts& t) {
      return StandardParseInBase(t.*text, base);
    });
  }

  RegisterWriters("to_chars", "std", [](auto values) {
    char text[16];
    return WriteAll(values, [&text](const auto& value) {
      return std::string_view(text, ToChars(text, std::end(text), value).ptr);
    });
  });
  RegisterWriters("to_string", "std", [](auto values) {
    return WriteAll(values, [](const auto& value) { return ToString(value); });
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
