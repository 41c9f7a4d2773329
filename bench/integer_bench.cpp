// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

// Integer against the best hand-written code for the same rules, side by
// side in one run: every operation, two array workloads and four text
// workloads. Prints medians in nanoseconds per operation and their ratios.
//
// The twin has Integer's layout (the value plus 4 bytes that are never
// written) and copies only the value, as Integer does; its operations are
// written as one would for speed: one unsigned compare per range test, the
// failure branch marked unlikely, one 64-bit product, one test for the
// postfix operators. "twin'" is a second copy of the twin at another code
// address: its ratio to the twin is the noise. The int32 column runs the
// bare operation without any check, for scale.
//
// Each kernel is its own function; build with -falign-functions=64
// -falign-loops=64 so that code placement does not decide (the bench
// presets do). About 1% of the operands fail, except where an operation
// cannot fail. Before timing, each kernel's results and flag are checked
// against the twin's; every repetition then runs every variant once, in
// rotating order, after a warm-up.
//
// Usage: integer-bench [REPETITIONS]   time, 21 repetitions by default
//        integer-bench --check         check agreement only, no timing

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#ifdef __linux__
#include <sched.h>
#endif

#include "integer/INTEGER.h"
#include "integer/text.h"

namespace {

using checked::Integer;

// The twin ----------------------------------------------------------------

class Twin {
 public:
  Twin() = default;
  explicit Twin(std::int32_t held) : value(held) {}
  Twin(const Twin& original) : value(original.value) {}
  // NOLINTNEXTLINE(bugprone-unhandled-self-assignment,cert-oop54-cpp)
  Twin& operator=(const Twin& rightside) {
    value = rightside.value;
    return *this;
  }
  ~Twin() = default;

  std::int32_t value = 0;

 private:
  [[maybe_unused]] char unused_[4];  // As Integer's: never written or read.
};
static_assert(sizeof(Twin) == sizeof(Integer));

constexpr std::uint32_t kRange = 1'000'000'000;
constexpr std::uint32_t kNarrow = 100'000'000;

// -limit <= value <= limit fails, as one unsigned compare.
inline bool Outside(std::int32_t value, std::uint32_t limit) {
  return static_cast<std::uint32_t>(value) + limit > 2 * limit;
}
inline bool Outside(std::int64_t value, std::uint32_t limit) {
  return static_cast<std::uint64_t>(value) + limit > std::uint64_t{2} * limit;
}

// Raises the flag as the library does, with a relaxed atomic store (a
// plain store on x86 and ARM, which the compiler may not sink out of a loop).
inline std::int32_t Fail() {
  __atomic_store_n(&checked::nan, true, __ATOMIC_RELAXED);
  return 1;
}

namespace twin {

template <typename V>
inline Twin Checked(V value, std::uint32_t limit) {
  if (Outside(value, limit)) [[unlikely]] {
    return Twin(Fail());
  }
  return Twin(static_cast<std::int32_t>(value));
}

using T = const Twin&;

// Operands lie within the range, so sums and differences fit 32 bits, and
// products 64. (The pre-checks of binary + - * on the halved operands refuse
// nothing that these tests pass.)
inline Twin Sum(T l, T r) { return Checked(l.value + r.value, kRange); }
inline Twin Difference(T l, T r) { return Checked(l.value - r.value, kRange); }
inline Twin Product(T l, T r) {
  return Checked(std::int64_t{l.value} * r.value, kNarrow);
}
inline Twin Quotient(T l, T r) {
  if (r.value == 0) [[unlikely]] {
    return Twin(Fail());
  }
  return Checked(l.value / r.value, kNarrow);
}
inline Twin Remainder(T l, T r) {
  if (r.value == 0) [[unlikely]] {
    return Twin(Fail());
  }
  return Twin(l.value % r.value);
}
inline Twin PrefixIncrement(T v, T /*unused*/) {
  return Checked(v.value + 1, kNarrow);
}
inline Twin PrefixDecrement(T v, T /*unused*/) {
  return Checked(v.value - 1, kNarrow);
}
// Both the new value and the old one pass exactly when the old one lies in
// -limit..limit - 1 (for --, -limit + 1..limit).
inline Twin PostfixIncrement(Twin& v) {
  const Twin old = v;
  if (static_cast<std::uint32_t>(old.value) + kNarrow < 2 * kNarrow)
      [[likely]] {
    v.value = old.value + 1;
    return old;
  }
  v = PrefixIncrement(old, old);
  return Checked(old.value, kNarrow);
}
inline Twin PostfixDecrement(Twin& v) {
  const Twin old = v;
  if (static_cast<std::uint32_t>(old.value) + kNarrow - 1 < 2 * kNarrow)
      [[likely]] {
    v.value = old.value - 1;
    return old;
  }
  v = PrefixDecrement(old, old);
  return Checked(old.value, kNarrow);
}
inline Twin Negation(T v, T /*unused*/) { return Checked(-v.value, kNarrow); }
inline Twin Minus(T v, T /*unused*/) { return Twin(-v.value); }
inline bool Less(T l, T r) { return l.value < r.value; }
inline bool Equal(T l, T r) { return l.value == r.value; }

}  // namespace twin

// The bare operations: no check at all, wrapping where the result may not
// fit.
namespace int32 {

using V = std::int32_t;

inline V Wrap(std::uint32_t value) { return static_cast<V>(value); }
inline V Sum(V l, V r) { return l + r; }
inline V Difference(V l, V r) { return l - r; }
inline V Product(V l, V r) {
  return Wrap(static_cast<std::uint32_t>(l) * static_cast<std::uint32_t>(r));
}
inline V Quotient(V l, V r) { return l / r; }
inline V Remainder(V l, V r) { return l % r; }
inline V PrefixIncrement(V v, V /*unused*/) { return v + 1; }
inline V PrefixDecrement(V v, V /*unused*/) { return v - 1; }
inline V PostfixIncrement(V& v) { return v++; }
inline V PostfixDecrement(V& v) { return v--; }
inline V Minus(V v, V /*unused*/) { return -v; }
inline bool Less(V l, V r) { return l < r; }
inline bool Equal(V l, V r) { return l == r; }

}  // namespace int32

namespace integer {

using I = const Integer&;

inline Integer Sum(I l, I r) { return l + r; }
inline Integer Difference(I l, I r) { return l - r; }
inline Integer Product(I l, I r) { return l * r; }
inline Integer Quotient(I l, I r) { return l / r; }
inline Integer Remainder(I l, I r) { return l % r; }
inline Integer AddTo(Integer l, I r) { return l += r; }
inline Integer SubtractFrom(Integer l, I r) { return l -= r; }
inline Integer MultiplyBy(Integer l, I r) { return l *= r; }
inline Integer DivideBy(Integer l, I r) { return l /= r; }
inline Integer ReduceBy(Integer l, I r) { return l %= r; }
inline Integer PrefixIncrement(Integer v, I /*unused*/) { return ++v; }
inline Integer PostfixIncrement(Integer& v) { return v++; }
inline Integer PrefixDecrement(Integer v, I /*unused*/) { return --v; }
inline Integer PostfixDecrement(Integer& v) { return v--; }
inline Integer Negation(I v, I /*unused*/) { return ~v; }
inline Integer Minus(I v, I /*unused*/) { return -v; }
inline bool Less(I l, I r) { return l < r; }
inline bool Equal(I l, I r) { return l == r; }

}  // namespace integer

std::int64_t Value(const Integer& value) { return value.value(); }
std::int64_t Value(const Twin& value) { return value.value; }
std::int64_t Value(std::int32_t value) { return value; }

// Kernels -----------------------------------------------------------------
//
// One instantiation per operation and variant; `kCopy` makes the A/A twin a
// function of its own (the benchmark presets keep g++ from folding it).

constexpr std::size_t kCount = 1024;  // Three arrays of 8 KiB stay in L1.

// out[i] = op(left[i], right[i]).
struct Binary {
  template <typename T, auto kOp, int kCopy>
  [[gnu::noinline]] static void Run(T* left, T* right, T* out) {
    for (std::size_t i = 0; i < kCount; ++i) {
      out[i] = kOp(left[i], right[i]);
    }
  }
};

// t = in[i]; out[i] = op(t); kept[i] = t: the value a postfix operator
// returns and the object's new value, both kept.
struct Step {
  template <typename T, auto kOp, int kCopy>
  [[gnu::noinline]] static void Run(T* in, T* kept, T* out) {
    for (std::size_t i = 0; i < kCount; ++i) {
      T object = in[i];
      out[i] = kOp(object);
      kept[i] = object;
    }
  }
};

// out[i] = op(left[i], right[i]), a truth value, kept in out[i].
struct Compare {
  template <typename T, auto kOp, int kCopy>
  [[gnu::noinline]] static void Run(T* left, T* right, T* out) {
    for (std::size_t i = 0; i < kCount; ++i) {
      out[i] = T(static_cast<std::int32_t>(kOp(left[i], right[i])));
    }
  }
};

// Operands ----------------------------------------------------------------

std::mt19937& Random() {
  static std::mt19937 random(20261222);
  return random;
}

std::int32_t Uniform(std::int32_t low, std::int32_t high) {
  return std::uniform_int_distribution<std::int32_t>(low, high)(Random());
}

std::int32_t Signed(std::int32_t magnitude_low, std::int32_t magnitude_high) {
  const std::int32_t magnitude = Uniform(magnitude_low, magnitude_high);
  return Uniform(0, 1) == 0 ? magnitude : -magnitude;
}

struct Pair {
  std::int32_t left;
  std::int32_t right;
};

// `count` pairs from `pass`, with about 1 in 100 from `fail` instead.
template <typename Passing, typename Failing>
std::vector<Pair> Pairs(std::size_t count, Passing pass, Failing fail) {
  std::vector<Pair> pairs(count);
  std::generate(pairs.begin(), pairs.end(),
                [&] { return Uniform(0, 99) == 0 ? fail() : pass(); });
  return pairs;
}

template <typename Fails>
double Share(const std::vector<Pair>& pairs, Fails fails) {
  return static_cast<double>(std::count_if(pairs.begin(), pairs.end(), fails)) /
         static_cast<double>(pairs.size());
}

// Cases -------------------------------------------------------------------

constexpr std::size_t kInteger = 0;
constexpr std::size_t kTwin = 1;
constexpr std::size_t kTwinCopy = 2;
constexpr std::size_t kRaw = 3;

// One variant of one case: `run` does one pass, `result` sums up what the
// pass left (outside the timed region).
struct Variant {
  std::function<void()> run;
  std::function<std::int64_t()> result;
  std::vector<double> nanoseconds;  // Per operation, one per repetition.
};

struct Case {
  std::string name;
  double failing;  // The share of operands that fail.
  std::size_t items;
  int passes;                       // Per sample.
  std::array<Variant, 4> variants;  // Integer, twin, twin', int32.
  std::function<void()> setup;      // Before each pass, untimed.
};

std::vector<Case> cases;

// Whether Integer, the twin and twin' leave the same results and flag.
bool Agrees(Case& c) {
  std::int64_t results[3];
  bool flags[3];
  for (std::size_t k = kInteger; k <= kTwinCopy; ++k) {
    if (c.setup) {
      c.setup();
    }
    checked::nan = false;
    c.variants[k].run();
    flags[k] = checked::nan;
    results[k] = c.variants[k].result();
  }
  checked::nan = false;
  for (std::size_t k = kTwin; k <= kTwinCopy; ++k) {
    if (results[k] != results[kInteger] || flags[k] != flags[kInteger]) {
      std::fprintf(stderr, "%s: Integer and the twin disagree\n",
                   c.name.c_str());
      return false;
    }
  }
  return true;
}

// Three arrays of kCount values in one page-aligned block, each starting
// 1 KiB further into its page than the one before, the same for every
// variant: loads and earlier stores whose addresses agree in their low 12
// bits would look dependent to the processor (4K aliasing).
template <typename T>
struct Arrays {
  static constexpr std::size_t kStride = kCount + 1024 / sizeof(T);

  std::vector<T> block = std::vector<T>(3 * kStride + 4096 / sizeof(T));
  T* left = FirstPage(block);
  T* right = left + kStride;
  T* out = right + kStride;

  explicit Arrays(const std::vector<Pair>& pairs) {
    for (std::size_t i = 0; i < kCount; ++i) {
      left[i] = T(pairs[i].left);
      right[i] = T(pairs[i].right);
    }
  }

  // What a pass left in `right` and `out`, position by position.
  [[nodiscard]] std::int64_t Digest() const {
    std::uint64_t digest = 0;
    for (std::size_t i = 0; i < kCount; ++i) {
      digest = (digest * 1'000'003) ^
               static_cast<std::uint64_t>(Value(out[i])) ^
               (static_cast<std::uint64_t>(Value(right[i])) << 32);
    }
    return static_cast<std::int64_t>(digest);
  }

  // The first element of `storage` that starts a page.
  static T* FirstPage(std::vector<T>& storage) {
    void* start = storage.data();
    std::size_t space = storage.size() * sizeof(T);
    return static_cast<T*>(
        std::align(4096, 3 * kStride * sizeof(T), start, space));
  }
};

// Registers an operation run by `Kernel` (Binary, Step or Compare).
// `raw_pairs` may differ from `pairs` where the bare operation needs it
// (no zero divisor).
template <typename Kernel, auto kIntegerOp, auto kTwinOp, auto kRawOp>
void AddOperation(const std::string& name, const std::vector<Pair>& pairs,
                  const std::vector<Pair>& raw_pairs, double failing) {
  const auto integers = std::make_shared<Arrays<Integer> >(pairs);
  const auto twins = std::make_shared<Arrays<Twin> >(pairs);
  const auto raws = std::make_shared<Arrays<std::int32_t> >(raw_pairs);
  const auto run = [](auto arrays, auto kernel) {
    return Variant{
        [arrays, kernel] { kernel(arrays->left, arrays->right, arrays->out); },
        [arrays] { return arrays->Digest(); },
        {}};
  };
  cases.push_back(
      Case{name,
           failing,
           kCount,
           200,
           {run(integers, Kernel::template Run<Integer, kIntegerOp, 0>),
            run(twins, Kernel::template Run<Twin, kTwinOp, 0>),
            run(twins, Kernel::template Run<Twin, kTwinOp, 1>),
            run(raws, Kernel::template Run<std::int32_t, kRawOp, 0>)},
           {}});
}

void AddOperations() {
  const auto pass_additive = [] {
    return Pair{Signed(0, 450'000'000), Signed(0, 450'000'000)};
  };
  // Same signs for a sum beyond the range, opposite ones for a difference.
  const auto big = [] { return Uniform(600'000'000, 1'000'000'000); };
  const auto sum_fails = [&] {
    const std::int32_t sign = Uniform(0, 1) == 0 ? 1 : -1;
    return Pair{sign * big(), sign * big()};
  };
  const auto difference_fails = [&] {
    const std::int32_t sign = Uniform(0, 1) == 0 ? 1 : -1;
    return Pair{sign * big(), -sign * big()};
  };
  const auto sums = Pairs(kCount, pass_additive, sum_fails);
  const auto differences = Pairs(kCount, pass_additive, difference_fails);
  const auto sum_share = Share(
      sums, [](const Pair& p) { return Outside(p.left + p.right, kRange); });
  const auto difference_share = Share(differences, [](const Pair& p) {
    return Outside(p.left - p.right, kRange);
  });

  // Products within the narrow limit, or of two factors of 20,000 and more.
  const auto products = Pairs(
      kCount,
      [] {
        return Pair{Signed(0, 10'000), Signed(0, 10'000)};
      },
      [] {
        return Pair{Signed(20'000, 30'000), Signed(20'000, 30'000)};
      });
  const auto product_share = Share(products, [](const Pair& p) {
    return Outside(std::int64_t{p.left} * p.right, kNarrow);
  });

  // Quotients within the narrow limit, or a zero divisor; the bare
  // operation divides by 1 instead of 0.
  const auto divisions = Pairs(
      kCount,
      [] {
        return Pair{Signed(0, 1'000'000'000), Signed(10, 1'000'000'000)};
      },
      [] {
        return Pair{Signed(0, 1'000'000'000), 0};
      });
  std::vector<Pair> raw_divisions = divisions;
  for (Pair& pair : raw_divisions) {
    pair.right += pair.right == 0 ? 1 : 0;
  }
  const auto zero_share =
      Share(divisions, [](const Pair& p) { return p.right == 0; });

  // Single operands (the right one is unused): within the narrow limit, or
  // where stepping or negating leaves it.
  const auto narrow = [] { return Pair{Signed(0, 99'999'999), 0}; };
  const auto increments = Pairs(kCount, narrow, [] {
    return Pair{Uniform(100'000'000, 1'000'000'000), 0};
  });
  const auto decrements = Pairs(kCount, narrow, [] {
    return Pair{-Uniform(100'000'000, 1'000'000'000), 0};
  });
  const auto negations = Pairs(kCount, narrow, [] {
    return Pair{Signed(100'000'001, 1'000'000'000), 0};
  });
  const auto anywhere = [] {
    return Pair{Signed(0, 1'000'000'000), Signed(0, 1'000'000'000)};
  };
  const auto wide = Pairs(kCount, anywhere, anywhere);
  // Half of the pairs equal, so that == answers both ways.
  auto equal_half = wide;
  for (std::size_t i = 0; i < equal_half.size(); i += 2) {
    equal_half[i].right = equal_half[i].left;
  }
  const auto share_of = [](const std::vector<Pair>& pairs, auto fails) {
    return Share(pairs, [fails](const Pair& p) { return fails(p.left); });
  };
  const auto increment_share = share_of(
      increments, [](std::int32_t v) { return Outside(v + 1, kNarrow); });
  const auto decrement_share = share_of(
      decrements, [](std::int32_t v) { return Outside(v - 1, kNarrow); });
  const auto negation_share =
      share_of(negations, [](std::int32_t v) { return Outside(-v, kNarrow); });

  // clang-format off
  AddOperation<Binary, integer::Sum, twin::Sum, int32::Sum>(
      "a + b", sums, sums, sum_share);
  AddOperation<Binary, integer::Difference, twin::Difference, int32::Difference>(
      "a - b", differences, differences, difference_share);
  AddOperation<Binary, integer::Product, twin::Product, int32::Product>(
      "a * b", products, products, product_share);
  AddOperation<Binary, integer::Quotient, twin::Quotient, int32::Quotient>(
      "a / b", divisions, raw_divisions, zero_share);
  AddOperation<Binary, integer::Remainder, twin::Remainder, int32::Remainder>(
      "a % b", divisions, raw_divisions, zero_share);
  AddOperation<Binary, integer::AddTo, twin::Sum, int32::Sum>(
      "a += b", sums, sums, sum_share);
  AddOperation<Binary, integer::SubtractFrom, twin::Difference, int32::Difference>(
      "a -= b", differences, differences, difference_share);
  AddOperation<Binary, integer::MultiplyBy, twin::Product, int32::Product>(
      "a *= b", products, products, product_share);
  AddOperation<Binary, integer::DivideBy, twin::Quotient, int32::Quotient>(
      "a /= b", divisions, raw_divisions, zero_share);
  AddOperation<Binary, integer::ReduceBy, twin::Remainder, int32::Remainder>(
      "a %= b", divisions, raw_divisions, zero_share);
  AddOperation<Binary, integer::PrefixIncrement, twin::PrefixIncrement, int32::PrefixIncrement>(
      "++a", increments, increments, increment_share);
  AddOperation<Step, integer::PostfixIncrement, twin::PostfixIncrement, int32::PostfixIncrement>(
      "a++", increments, increments, increment_share);
  AddOperation<Binary, integer::PrefixDecrement, twin::PrefixDecrement, int32::PrefixDecrement>(
      "--a", decrements, decrements, decrement_share);
  AddOperation<Step, integer::PostfixDecrement, twin::PostfixDecrement, int32::PostfixDecrement>(
      "a--", decrements, decrements, decrement_share);
  AddOperation<Binary, integer::Negation, twin::Negation, int32::Minus>(
      "~a", negations, negations, negation_share);
  AddOperation<Binary, integer::Minus, twin::Minus, int32::Minus>(
      "-a", wide, wide, 0);
  AddOperation<Compare, integer::Less, twin::Less, int32::Less>(
      "a < b", wide, wide, 0);
  AddOperation<Compare, integer::Equal, twin::Equal, int32::Equal>(
      "a == b", equal_half, equal_half, 0);
  // clang-format on
}

// Workloads ---------------------------------------------------------------

constexpr std::size_t kWorkload = 1'000'000;

// Each array workload writes its result once, at the end, through a
// pointer. (Returned by value, an Integer travels through memory, since its
// copy constructor is its own; a loop that accumulates straight into the
// returned object then stores it on every step, as g++ cannot tell that the
// return slot does not alias the operands.)

template <typename T, auto kAdd, int kCopy = 0>
[[gnu::noinline]] void Reduction(const T* values, T* result) {
  T sum(0);
  for (std::size_t i = 0; i < kWorkload; ++i) {
    sum = kAdd(sum, values[i]);
  }
  *result = sum;
}

template <typename T, auto kAdd, auto kMultiply, int kCopy = 0>
[[gnu::noinline]] void Dot(const T* left, const T* right, T* result) {
  T sum(0);
  for (std::size_t i = 0; i < kWorkload; ++i) {
    sum = kAdd(sum, kMultiply(left[i], right[i]));
  }
  *result = sum;
}

// The operands of an array workload, and its result, for one variant.
template <typename T>
struct Workload {
  std::vector<T> left;
  std::vector<T> right;
  T result{};

  explicit Workload(const std::vector<Pair>& pairs) {
    for (const Pair& pair : pairs) {
      left.emplace_back(pair.left);
      right.emplace_back(pair.right);
    }
  }
};

// Registers an array workload; `run(data)` runs one variant over its own
// copy of the operands (the control's copy shows data placement too).
template <typename IntegerRun, typename TwinRun, typename TwinCopyRun,
          typename RawRun>
void AddArrayWorkload(const std::string& name, const std::vector<Pair>& pairs,
                      double failing, IntegerRun integer_run, TwinRun twin_run,
                      TwinCopyRun twin_copy_run, RawRun raw_run) {
  const auto variant = [&pairs](auto sample, auto run) {
    const auto data = std::make_shared<Workload<decltype(sample)> >(pairs);
    return Variant{[data, run] { run(*data); },
                   [data] { return Value(data->result); },
                   {}};
  };
  cases.push_back(
      Case{name,
           failing,
           kWorkload,
           1,
           {variant(Integer(), integer_run), variant(Twin(), twin_run),
            variant(Twin(), twin_copy_run), variant(std::int32_t{}, raw_run)},
           {}});
}

void AddArrayWorkloads() {
  // Summands that keep the running sum near 0, and at 1 in 100 places one
  // that takes it out of the range (which then holds 1).
  std::vector<Pair> summands;
  std::int32_t sum = 0;
  std::size_t failures = 0;
  for (std::size_t i = 0; i < kWorkload; ++i) {
    std::int32_t value = Signed(0, 1'000);
    if (Uniform(0, 99) == 0) {
      value = sum >= 0 ? 1'000'000'000 : -1'000'000'000;
      value = sum == 0 ? 0 : value;
    }
    summands.push_back(Pair{value, 0});
    const bool fails = Outside(sum + value, kRange);
    failures += fails ? 1 : 0;
    sum = fails ? 1 : sum + value;
  }
  AddArrayWorkload(
      "reduce s += a[i]", summands,
      static_cast<double>(failures) / static_cast<double>(kWorkload),
      [](auto& d) {
        Reduction<Integer, integer::AddTo>(d.left.data(), &d.result);
      },
      [](auto& d) { Reduction<Twin, twin::Sum>(d.left.data(), &d.result); },
      [](auto& d) { Reduction<Twin, twin::Sum, 1>(d.left.data(), &d.result); },
      [](auto& d) {
        Reduction<std::int32_t, int32::Sum>(d.left.data(), &d.result);
      });

  // Small factors, whose products keep the sum within the range, and at 1 in
  // 100 places a pair whose product leaves the narrow limit.
  const auto factors = Pairs(
      kWorkload,
      [] {
        return Pair{Signed(0, 300), Signed(0, 300)};
      },
      [] {
        return Pair{Signed(20'000, 30'000), Signed(20'000, 30'000)};
      });
  AddArrayWorkload(
      "dot s += a[i] * b[i]", factors,
      Share(factors,
            [](const Pair& p) {
              return Outside(std::int64_t{p.left} * p.right, kNarrow);
            }),
      [](auto& d) {
        Dot<Integer, integer::AddTo, integer::Product>(
            d.left.data(), d.right.data(), &d.result);
      },
      [](auto& d) {
        Dot<Twin, twin::Sum, twin::Product>(d.left.data(), d.right.data(),
                                            &d.result);
      },
      [](auto& d) {
        Dot<Twin, twin::Sum, twin::Product, 1>(d.left.data(), d.right.data(),
                                               &d.result);
      },
      [](auto& d) {
        Dot<std::int32_t, int32::Sum, int32::Product>(
            d.left.data(), d.right.data(), &d.result);
      });
}

// Text: >>, from_chars and to_chars ---------------------------------------

// Reads with >>: Integer, or a long and the range test.
[[gnu::noinline]] std::int64_t StreamRead(std::istream& in) {
  std::int64_t sum = 0;
  Integer value;
  for (std::size_t i = 0; i < kWorkload; ++i) {
    in >> value;
    sum += value.value();
  }
  return sum;
}

template <bool kChecked, int kCopy = 0>
[[gnu::noinline]] std::int64_t LongRead(std::istream& in) {
  std::int64_t sum = 0;
  long value = 0;
  for (std::size_t i = 0; i < kWorkload; ++i) {
    in >> value;
    if constexpr (kChecked) {
      if (value < -1'000'000'000L || value > 1'000'000'000L) [[unlikely]] {
        value = Fail();
      }
    }
    sum += value;
  }
  return sum;
}

// Parses numbers separated by one character each.
[[gnu::noinline]] std::int64_t IntegerParse(std::string_view text) {
  std::int64_t sum = 0;
  const char* at = text.data();
  const char* const last = at + text.size();
  Integer value;
  while (at < last) {
    at = checked::from_chars(at, last, value).ptr + 1;
    sum += value.value();
  }
  return sum;
}

// The same rule by hand: sign, prefix, std::from_chars into an int32_t in
// the prefix's base, the range test. (`kChecked` false: no range test.)
template <bool kChecked, int kCopy = 0>
[[gnu::noinline]] std::int64_t StandardParse(std::string_view text) {
  std::int64_t sum = 0;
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
    std::int32_t magnitude = 0;
    const std::from_chars_result end =
        std::from_chars(at, last, magnitude, base);
    std::int32_t value = negative ? -magnitude : magnitude;
    if constexpr (kChecked) {
      if (end.ec != std::errc() ||
          static_cast<std::uint32_t>(magnitude) > kRange) [[unlikely]] {
        value = Fail();
      }
    }
    sum += value;
    at = end.ptr + 1;
  }
  return sum;
}

inline char* ToChars(char* first, char* last, const Integer& value) {
  return checked::to_chars(first, last, value).ptr;
}
inline char* ToChars(char* first, char* last, std::int32_t value) {
  return std::to_chars(first, last, value).ptr;
}

// Writes each value into a buffer; sums the lengths and first digits.
template <typename T, int kCopy = 0>
[[gnu::noinline]] std::int64_t Write(const std::vector<T>& values) {
  std::int64_t sum = 0;
  char text[16];
  for (const T& value : values) {
    sum += (ToChars(text, text + sizeof text, value) - text) + text[0];
  }
  return sum;
}

// Registers a workload of four functions of the same input.
template <typename Input, typename... Runs>
void AddTextWorkload(const std::string& name, double failing,
                     std::shared_ptr<Input> input, std::function<void()> setup,
                     Runs... runs) {
  const auto variant = [&input](auto run) {
    const auto result = std::make_shared<std::int64_t>(0);
    return Variant{[input, result, run] { *result = run(*input); },
                   [result] { return *result; },
                   {}};
  };
  cases.push_back(
      Case{name, failing, kWorkload, 1, {variant(runs)...}, std::move(setup)});
}

void AddTextWorkloads() {
  // Numbers across the range, 1 in 100 beyond it; for >> all decimal, for
  // from_chars a third each decimal, hexadecimal and octal.
  std::size_t outside = 0;
  std::string decimal;
  std::string prefixed;
  char digits[40];
  for (std::size_t i = 0; i < kWorkload; ++i) {
    std::int64_t value = Signed(0, 1'000'000'000);
    if (Uniform(0, 99) == 0) {
      value = Uniform(0, 1) == 0 ? 1'500'000'000 : -1'500'000'000;
      ++outside;
    }
    const char separator = i % 10 == 9 ? '\n' : ' ';
    decimal += std::to_string(value);
    decimal += separator;
    const auto magnitude =
        static_cast<std::uint64_t>(value < 0 ? -value : value);
    const int base = i % 3 == 0 ? 10 : i % 3 == 1 ? 16 : 8;
    const char* const prefix = base == 16 ? "0x" : base == 8 ? "0" : "";
    prefixed += value < 0 ? "-" : "";
    prefixed += prefix;
    prefixed.append(
        digits,
        std::to_chars(digits, digits + sizeof digits, magnitude, base).ptr);
    prefixed += separator;
  }
  const double failing =
      static_cast<double>(outside) / static_cast<double>(kWorkload);

  struct Stream {
    std::string text;
    std::istringstream in;
  };
  const auto stream = std::make_shared<Stream>();
  stream->text = std::move(decimal);
  AddTextWorkload(
      "read >> from istringstream", failing, stream,
      [stream] { stream->in.str(stream->text); },
      [](Stream& s) { return StreamRead(s.in); },
      [](Stream& s) { return LongRead<true>(s.in); },
      [](Stream& s) { return LongRead<true, 1>(s.in); },
      [](Stream& s) { return LongRead<false>(s.in); });

  const auto text = std::make_shared<std::string>(std::move(prefixed));
  AddTextWorkload(
      "from_chars (dec, hex, oct)", failing, text, {},
      [](const std::string& t) { return IntegerParse(t); },
      [](const std::string& t) { return StandardParse<true>(t); },
      [](const std::string& t) { return StandardParse<true, 1>(t); },
      [](const std::string& t) { return StandardParse<false>(t); });

  struct Values {
    std::vector<Integer> integers;
    std::vector<std::int32_t> raws;
  };
  const auto values = std::make_shared<Values>();
  for (std::size_t i = 0; i < kWorkload; ++i) {
    const std::int32_t value = Signed(0, 1'000'000'000);
    values->integers.emplace_back(value);
    values->raws.push_back(value);
  }
  AddTextWorkload(
      "to_chars", 0.0, values, {},
      [](const Values& v) { return Write(v.integers); },
      [](const Values& v) { return Write(v.raws); },
      [](const Values& v) { return Write<std::int32_t, 1>(v.raws); },
      [](const Values& v) { return Write(v.raws); });
}

// Measurement -------------------------------------------------------------

using Clock = std::chrono::steady_clock;

void Sample(Case& c, Variant& variant) {
  double elapsed = 0;
  for (int pass = 0; pass < c.passes; ++pass) {
    if (c.setup) {
      c.setup();
    }
    const Clock::time_point start = Clock::now();
    variant.run();
    elapsed +=
        std::chrono::duration<double, std::nano>(Clock::now() - start).count();
  }
  variant.nanoseconds.push_back(
      elapsed /
      static_cast<double>(c.items * static_cast<std::size_t>(c.passes)));
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle]
                                : (values[middle - 1] + values[middle]) / 2;
}

// Keeps the process on the processor it started on, so that a migration
// does not land in a sample.
void Pin() {
#ifdef __linux__
  const int cpu = sched_getcpu();
  if (cpu >= 0) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(static_cast<std::size_t>(cpu), &set);
    sched_setaffinity(0, sizeof set, &set);
  }
#endif
}

void Time(int repetitions) {
  Pin();
  for (Case& c : cases) {  // Warm-up: every variant twice, untimed.
    for (Variant& variant : c.variants) {
      for (int i = 0; i < 2; ++i) {
        if (c.setup) {
          c.setup();
        }
        variant.run();
      }
    }
  }
  for (int repetition = 0; repetition < repetitions; ++repetition) {
    for (Case& c : cases) {
      for (std::size_t k = 0; k < 4; ++k) {
        Sample(c, c.variants[(k + static_cast<std::size_t>(repetition)) % 4]);
      }
    }
  }

#if defined(__clang__)
  const char* compiler = "clang++ " __clang_version__;
#elif defined(__GNUC__)
  const char* compiler = "g++ " __VERSION__;
#else
  const char* compiler = "unknown compiler";
#endif
  std::printf(
      "%s; medians of %d repetitions: ns per operation, and the "
      "ratios within each repetition\n\n",
      compiler, repetitions);
  std::printf(
      "| operation | fails | Integer | twin | twin' | int32 | "
      "Integer/twin | twin'/twin | Integer/int32 |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|\n");
  for (const Case& c : cases) {
    double median[4];
    for (std::size_t k = 0; k < 4; ++k) {
      median[k] = Median(c.variants[k].nanoseconds);
    }
    // The variants of one repetition ran back to back: their ratio is a
    // paired measurement, steadier than a ratio of medians.
    const auto ratio = [&c](std::size_t numerator, std::size_t denominator) {
      std::vector<double> ratios;
      for (std::size_t r = 0; r < c.variants[numerator].nanoseconds.size();
           ++r) {
        ratios.push_back(c.variants[numerator].nanoseconds[r] /
                         c.variants[denominator].nanoseconds[r]);
      }
      return Median(ratios);
    };
    std::printf(
        "| `%s` | %.1f%% | %.3f | %.3f | %.3f | %.3f | %.2f | %.2f | "
        "%.1f |\n",
        c.name.c_str(), 100 * c.failing, median[kInteger], median[kTwin],
        median[kTwinCopy], median[kRaw], ratio(kInteger, kTwin),
        ratio(kTwinCopy, kTwin), ratio(kInteger, kRaw));
  }
}

int Usage() {
  std::fprintf(stderr,
               "usage: integer-bench [REPETITIONS]  (1 to 1000, default 21)\n"
               "       integer-bench --check        (agreement only)\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int repetitions = 21;
  bool check_only = false;
  if (argc > 2) {
    return Usage();
  }
  if (argc == 2) {
    const std::string_view argument = argv[1];
    if (argument == "--check") {
      check_only = true;
    } else {
      const char* const last = argument.data() + argument.size();
      const std::from_chars_result end =
          std::from_chars(argument.data(), last, repetitions);
      if (end.ec != std::errc() || end.ptr != last || repetitions < 1 ||
          repetitions > 1000) {
        return Usage();
      }
    }
  }
  AddOperations();
  AddArrayWorkloads();
  AddTextWorkloads();
  for (Case& c : cases) {
    if (!Agrees(c)) {
      return 1;
    }
  }
  if (check_only) {
    std::printf("integer-bench: all %zu kernels agree with the twin\n",
                cases.size());
    return 0;
  }
  Time(repetitions);
  return 0;
}
