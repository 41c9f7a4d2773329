// Integer against the best hand-written code for the same rules, side by
// side in one run, per operation and for three workloads. Prints medians in
// nanoseconds per operation and their ratios.
//
// The twin keeps Integer's layout (the value plus 4 unused bytes) and raises
// the same flag, written as one would for speed: one unsigned compare per
// range test, the failure branch marked unlikely, a wrapping 32-bit
// multiply, one test for the postfix operators. "twin'" is a second copy of
// the twin at another code address: its ratio to the twin is the noise. The
// int32 column runs the bare operation without any check, for scale.
//
// Each kernel is its own function; build with -falign-functions=64
// -falign-loops=64 so that code placement does not decide (the bench
// presets do). About 1% of the operands fail, except where an operation
// cannot fail. Every repetition runs every variant once, in rotating order,
// after a warm-up; before timing, each kernel's results and flag are checked
// against the twin's.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#ifdef __linux__
#include <sched.h>
#endif

#include "integer/INTEGER.h"

namespace {

using checked::Integer;

// The twin ----------------------------------------------------------------

struct Twin {
  std::int32_t value;
  char unused[4];  // As Integer's: never written or read.
};
static_assert(sizeof(Twin) == sizeof(Integer));

constexpr std::uint32_t kRange = 1'000'000'000;
constexpr std::uint32_t kNarrow = 100'000'000;
constexpr std::uint32_t kHalfProduct = 25'000'000;

// -limit <= value <= limit fails, as one unsigned compare.
inline bool Outside(std::int32_t value, std::uint32_t limit) {
  return static_cast<std::uint32_t>(value) + limit > 2 * limit;
}

inline std::int32_t Fail() {
  checked::nan = true;
  return 1;
}

inline std::int32_t Check(std::int32_t value, std::uint32_t limit) {
  return __builtin_expect(static_cast<long>(Outside(value, limit)), 0) != 0
             ? Fail()
             : value;
}

inline std::int32_t Wrap(std::uint32_t value) {
  return static_cast<std::int32_t>(value);
}

// The operations, each as a function of two values (unary ones ignore the
// right), for the twin and for bare int32; the same for Integer.
namespace twin {

using V = std::int32_t;

// Operands lie within the range, so sums and differences fit 32 bits. The
// pre-check of binary + and - on the halved operands refuses only sums that
// lie outside the range anyway, so the range test alone decides.
inline V Sum(V l, V r) { return Check(l + r, kRange); }
inline V Difference(V l, V r) { return Check(l - r, kRange); }
inline V LowProduct(V l, V r) {
  return Check(
      Wrap(static_cast<std::uint32_t>(l) * static_cast<std::uint32_t>(r)),
      kNarrow);
}
inline V Product(V l, V r) {
  const V q = Wrap(static_cast<std::uint32_t>(l / 2) *
                   static_cast<std::uint32_t>(r / 2));
  if (__builtin_expect(static_cast<long>(Outside(q, kHalfProduct)), 0) != 0) {
    return Fail();
  }
  return LowProduct(l, r);
}
inline V Quotient(V l, V r) {
  return __builtin_expect(static_cast<long>(r == 0), 0) != 0
             ? Fail()
             : Check(l / r, kNarrow);
}
inline V Remainder(V l, V r) {
  return __builtin_expect(static_cast<long>(r == 0), 0) != 0 ? Fail() : l % r;
}
inline V PrefixIncrement(V v, V /*unused*/) { return Check(v + 1, kNarrow); }
inline V PrefixDecrement(V v, V /*unused*/) { return Check(v - 1, kNarrow); }
// Both the new value and the old one pass exactly when the old one lies in
// -limit..limit - 1 (for --, -limit + 1..limit).
inline V PostfixIncrement(V& v) {
  const V old = v;
  if (__builtin_expect(
          static_cast<long>(static_cast<std::uint32_t>(old) + kNarrow <
                            2 * kNarrow),
          1) != 0) {
    v = old + 1;
    return old;
  }
  v = PrefixIncrement(old, 0);
  return Check(old, kNarrow);
}
inline V PostfixDecrement(V& v) {
  const V old = v;
  if (__builtin_expect(
          static_cast<long>(static_cast<std::uint32_t>(old) + kNarrow - 1 <
                            2 * kNarrow),
          1) != 0) {
    v = old - 1;
    return old;
  }
  v = PrefixDecrement(old, 0);
  return Check(old, kNarrow);
}
inline V Negation(V v, V /*unused*/) { return Check(-v, kNarrow); }
inline V Minus(V v, V /*unused*/) { return -v; }
inline bool Less(V l, V r) { return l < r; }
inline bool Equal(V l, V r) { return l == r; }

}  // namespace twin

// The bare operations: no check at all, wrapping where the result may not
// fit.
namespace int32 {

using V = std::int32_t;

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

// Kernels -----------------------------------------------------------------
//
// One instantiation per operation and variant; `kCopy` makes the A/A twin a
// function of its own (the benchmark target keeps GCC from folding it).

constexpr std::size_t kCount = 1024;  // Three arrays of 8 KiB stay in L1.

// The two shapes of a value operation, each a `Run` over three arrays.

// out[i] = op(left[i], right[i]) over Integers, or over the values of twins
// and of plain int32 (which the operations take and return).
struct Binary {
  template <typename T, auto kOp, int kCopy>
  [[gnu::noinline]] static void Run(T* left, T* right, T* out) {
    for (std::size_t i = 0; i < kCount; ++i) {
      if constexpr (std::is_same_v<T, Twin>) {
        out[i].value = kOp(left[i].value, right[i].value);
      } else {
        out[i] = kOp(left[i], right[i]);
      }
    }
  }
};

// t = in[i]; out[i] = op(t); kept[i] = t: the value a postfix operator
// returns and the object's new value, both kept.
struct Step {
  template <typename T, auto kOp, int kCopy>
  [[gnu::noinline]] static void Run(T* in, T* kept, T* out) {
    for (std::size_t i = 0; i < kCount; ++i) {
      if constexpr (std::is_same_v<T, Twin>) {
        std::int32_t object = in[i].value;
        out[i].value = kOp(object);
        kept[i].value = object;
      } else {
        T object = in[i];
        out[i] = kOp(object);
        kept[i] = object;
      }
    }
  }
};

// The number of pairs for which op answers true.
template <typename T, auto kOp, int kCopy = 0>
[[gnu::noinline]] std::size_t Count(const T* left, const T* right) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < kCount; ++i) {
    if constexpr (std::is_same_v<T, Twin>) {
      count += static_cast<std::size_t>(kOp(left[i].value, right[i].value));
    } else {
      count += static_cast<std::size_t>(kOp(left[i], right[i]));
    }
  }
  return count;
}

// Operands ----------------------------------------------------------------

std::mt19937& Random() {
  static std::mt19937 random(20261222);
  return random;
}

std::int32_t Uniform(std::int32_t low, std::int32_t high) {
  return std::uniform_int_distribution<std::int32_t>(low, high)(Random());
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

std::int32_t Signed(std::int32_t magnitude_low, std::int32_t magnitude_high) {
  const std::int32_t magnitude = Uniform(magnitude_low, magnitude_high);
  return Uniform(0, 1) == 0 ? magnitude : -magnitude;
}

// Measurement -------------------------------------------------------------

using Clock = std::chrono::steady_clock;

// One variant of one case: `run` does one pass over its operands, `items`
// operations; `setup`, if any, prepares a pass outside the timed region.
struct Variant {
  std::function<void()> run;
  std::function<void()> setup;
  std::vector<double> nanoseconds;  // Per operation, one per repetition.
};

struct Case {
  std::string name;
  double failing;  // The share of operands that fail.
  std::size_t items;
  int passes;           // Per sample.
  Variant variants[4];  // Integer, twin, twin', int32.
};

constexpr int kInteger = 0;
constexpr int kTwin = 1;
constexpr int kTwinCopy = 2;
constexpr int kRaw = 3;

void Sample(Case& c, Variant& variant) {
  if (variant.setup) {
    variant.setup();
  }
  const Clock::time_point start = Clock::now();
  for (int pass = 0; pass < c.passes; ++pass) {
    variant.run();
  }
  const std::chrono::duration<double, std::nano> elapsed = Clock::now() - start;
  variant.nanoseconds.push_back(
      elapsed.count() /
      static_cast<double>(c.items * static_cast<std::size_t>(c.passes)));
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle]
                                : (values[middle - 1] + values[middle]) / 2;
}

// Arrays ------------------------------------------------------------------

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
      if constexpr (std::is_same_v<T, Twin>) {
        left[i].value = pairs[i].left;
        right[i].value = pairs[i].right;
      } else {
        left[i] = T(pairs[i].left);
        right[i] = T(pairs[i].right);
      }
    }
  }

  // The first element of `storage` that starts a page.
  static T* FirstPage(std::vector<T>& storage) {
    void* start = storage.data();
    std::size_t space = storage.size() * sizeof(T);
    return static_cast<T*>(
        std::align(4096, 3 * kStride * sizeof(T), start, space));
  }
};

// Everything a binary case keeps alive.
struct BinaryData {
  Arrays<Integer> integers;
  Arrays<Twin> twins;
  Arrays<std::int32_t> raws;
  std::size_t sink = 0;
};

std::vector<std::unique_ptr<BinaryData>> binary_data;
std::vector<Case> cases;

bool ResultsAgree(const BinaryData& data, bool integer_flag, bool twin_flag,
                  const std::string& name) {
  for (std::size_t i = 0; i < kCount; ++i) {
    if (data.integers.out[i].value() != data.twins.out[i].value ||
        data.integers.right[i].value() != data.twins.right[i].value) {
      std::fprintf(stderr, "%s: Integer and the twin differ at %zu\n",
                   name.c_str(), i);
      return false;
    }
  }
  if (integer_flag != twin_flag) {
    std::fprintf(stderr, "%s: the flags differ\n", name.c_str());
    return false;
  }
  return true;
}

// Registers an operation with a value result, run by `Kernel` (Binary or
// Step; a Step's right arrays receive the new values). `raw_pairs` may
// differ from `pairs` where the bare operation needs it (no zero divisor).
template <typename Kernel, auto kIntegerOp, auto kTwinOp, auto kRawOp>
void AddOperation(const std::string& name, const std::vector<Pair>& pairs,
                  const std::vector<Pair>& raw_pairs, double failing) {
  auto& data = *binary_data.emplace_back(std::make_unique<BinaryData>(
      BinaryData{Arrays<Integer>(pairs), Arrays<Twin>(pairs),
                 Arrays<std::int32_t>(raw_pairs)}));
  const auto integer = [&data] {
    Kernel::template Run<Integer, kIntegerOp, 0>(
        data.integers.left, data.integers.right, data.integers.out);
  };
  const auto twin = [&data] {
    Kernel::template Run<Twin, kTwinOp, 0>(data.twins.left, data.twins.right,
                                           data.twins.out);
  };
  checked::nan = false;
  integer();
  const bool integer_flag = checked::nan;
  checked::nan = false;
  twin();
  if (!ResultsAgree(data, integer_flag, checked::nan, name)) {
    std::exit(1);
  }
  Case c{name, failing, kCount, 200, {}};
  c.variants[kInteger].run = integer;
  c.variants[kTwin].run = twin;
  c.variants[kTwinCopy].run = [&data] {
    Kernel::template Run<Twin, kTwinOp, 1>(data.twins.left, data.twins.right,
                                           data.twins.out);
  };
  c.variants[kRaw].run = [&data] {
    Kernel::template Run<std::int32_t, kRawOp, 0>(
        data.raws.left, data.raws.right, data.raws.out);
  };
  cases.push_back(std::move(c));
}

// Registers a comparison.
template <auto kIntegerOp, auto kTwinOp, auto kRawOp>
void AddComparison(const std::string& name, const std::vector<Pair>& pairs) {
  auto& data = *binary_data.emplace_back(std::make_unique<BinaryData>(
      BinaryData{Arrays<Integer>(pairs), Arrays<Twin>(pairs),
                 Arrays<std::int32_t>(pairs)}));
  if (Count<Integer, kIntegerOp>(data.integers.left, data.integers.right) !=
      Count<Twin, kTwinOp>(data.twins.left, data.twins.right)) {
    std::fprintf(stderr, "%s: the answers differ\n", name.c_str());
    std::exit(1);
  }
  Case c{name, 0, kCount, 200, {}};
  c.variants[kInteger].run = [&data] {
    data.sink +=
        Count<Integer, kIntegerOp>(data.integers.left, data.integers.right);
  };
  c.variants[kTwin].run = [&data] {
    data.sink += Count<Twin, kTwinOp>(data.twins.left, data.twins.right);
  };
  c.variants[kTwinCopy].run = [&data] {
    data.sink += Count<Twin, kTwinOp, 1>(data.twins.left, data.twins.right);
  };
  c.variants[kRaw].run = [&data] {
    data.sink += Count<std::int32_t, kRawOp>(data.raws.left, data.raws.right);
  };
  cases.push_back(std::move(c));
}

double Share(const std::vector<Pair>& pairs,
             const std::function<bool(const Pair&)>& fails) {
  return static_cast<double>(std::count_if(pairs.begin(), pairs.end(), fails)) /
         static_cast<double>(pairs.size());
}

void AddOperations() {
  using V = std::int32_t;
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
    return std::abs(std::int64_t{p.left} * p.right) > kNarrow;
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
  const auto increment_share =
      share_of(increments, [](V v) { return Outside(v + 1, kNarrow); });
  const auto decrement_share =
      share_of(decrements, [](V v) { return Outside(v - 1, kNarrow); });
  const auto negation_share =
      share_of(negations, [](V v) { return Outside(-v, kNarrow); });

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
  AddOperation<Binary, integer::MultiplyBy, twin::LowProduct, int32::Product>(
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
  AddComparison<integer::Less, twin::Less, int32::Less>("a < b", wide);
  AddComparison<integer::Equal, twin::Equal, int32::Equal>("a == b", equal_half);
  // clang-format on
}

// Workloads ---------------------------------------------------------------

constexpr std::size_t kWorkload = 1'000'000;

// Each workload kernel writes its result once, at the end, through a
// pointer. (Returned by value, an Integer travels through memory, since its
// copy constructor is its own; a loop that accumulates straight into the
// returned object then stores it on every step, as g++ cannot tell that the
// return slot does not alias the operands.)

template <int kCopy = 0>
[[gnu::noinline]] void TwinReduction(const Twin* values, Twin* result) {
  std::int32_t sum = 0;
  for (std::size_t i = 0; i < kWorkload; ++i) {
    sum = twin::Sum(sum, values[i].value);
  }
  result->value = sum;
}

[[gnu::noinline]] void IntegerReduction(const Integer* values,
                                        Integer* result) {
  Integer sum;
  for (std::size_t i = 0; i < kWorkload; ++i) {
    sum += values[i];
  }
  *result = sum;
}

[[gnu::noinline]] void RawReduction(const std::int32_t* values,
                                    std::int32_t* result) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < kWorkload; ++i) {
    sum += static_cast<std::uint32_t>(values[i]);
  }
  *result = Wrap(sum);
}

template <int kCopy = 0>
[[gnu::noinline]] void TwinDot(const Twin* left, const Twin* right,
                               Twin* result) {
  std::int32_t sum = 0;
  for (std::size_t i = 0; i < kWorkload; ++i) {
    sum = twin::Sum(sum, twin::Product(left[i].value, right[i].value));
  }
  result->value = sum;
}

[[gnu::noinline]] void IntegerDot(const Integer* left, const Integer* right,
                                  Integer* result) {
  Integer sum;
  for (std::size_t i = 0; i < kWorkload; ++i) {
    sum += left[i] * right[i];
  }
  *result = sum;
}

[[gnu::noinline]] void RawDot(const std::int32_t* left,
                              const std::int32_t* right, std::int32_t* result) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < kWorkload; ++i) {
    sum += static_cast<std::uint32_t>(left[i]) *
           static_cast<std::uint32_t>(right[i]);
  }
  *result = Wrap(sum);
}

[[gnu::noinline]] std::int64_t IntegerRead(std::istream& in) {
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
      if (__builtin_expect(value < -1'000'000'000L || value > 1'000'000'000L,
                           0) != 0) {
        value = Fail();
      }
    }
    sum += value;
  }
  return sum;
}

// The operands of an array workload, one copy per variant, and where each
// variant writes its result.
struct WorkloadData {
  std::vector<Integer> integer_left;
  std::vector<Integer> integer_right;
  std::vector<Twin> twin_left;
  std::vector<Twin> twin_right;
  // The control's own copy, so that it also shows what data placement does.
  std::vector<Twin> twin_copy_left;
  std::vector<Twin> twin_copy_right;
  std::vector<std::int32_t> raw_left;
  std::vector<std::int32_t> raw_right;
  Integer integer_result;
  Twin twin_result{};
  std::int32_t raw_result = 0;

  void Fill(const std::vector<Pair>& pairs) {
    for (const Pair& pair : pairs) {
      integer_left.emplace_back(pair.left);
      integer_right.emplace_back(pair.right);
      twin_left.push_back(Twin{pair.left, {}});
      twin_right.push_back(Twin{pair.right, {}});
      twin_copy_left.push_back(Twin{pair.left, {}});
      twin_copy_right.push_back(Twin{pair.right, {}});
      raw_left.push_back(pair.left);
      raw_right.push_back(pair.right);
    }
  }
};

// The text the reading workload reads, rewound before each pass.
struct ReadingData {
  std::string text;
  std::istringstream stream;
  std::int64_t sink = 0;
};

WorkloadData reduction;
WorkloadData dot;
ReadingData reading;

void AddWorkloads() {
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
    const std::int32_t next = Check(sum + value, kRange);
    failures += next == 1 && sum + value != 1 ? 1 : 0;
    sum = next;
  }
  checked::nan = false;
  reduction.Fill(summands);
  IntegerReduction(reduction.integer_left.data(), &reduction.integer_result);
  TwinReduction(reduction.twin_left.data(), &reduction.twin_result);
  if (reduction.integer_result.value() != reduction.twin_result.value) {
    std::fprintf(stderr, "reduction: the sums differ\n");
    std::exit(1);
  }
  Case r{"reduce s += a[i]",
         static_cast<double>(failures) / static_cast<double>(kWorkload),
         kWorkload,
         1,
         {}};
  r.variants[kInteger].run = [] {
    IntegerReduction(reduction.integer_left.data(), &reduction.integer_result);
  };
  r.variants[kTwin].run = [] {
    TwinReduction(reduction.twin_left.data(), &reduction.twin_result);
  };
  r.variants[kTwinCopy].run = [] {
    TwinReduction<1>(reduction.twin_copy_left.data(), &reduction.twin_result);
  };
  r.variants[kRaw].run = [] {
    RawReduction(reduction.raw_left.data(), &reduction.raw_result);
  };
  cases.push_back(std::move(r));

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
  dot.Fill(factors);
  IntegerDot(dot.integer_left.data(), dot.integer_right.data(),
             &dot.integer_result);
  TwinDot(dot.twin_left.data(), dot.twin_right.data(), &dot.twin_result);
  if (dot.integer_result.value() != dot.twin_result.value) {
    std::fprintf(stderr, "dot product: the sums differ\n");
    std::exit(1);
  }
  Case d{"dot s += a[i] * b[i]",
         Share(factors,
               [](const Pair& p) {
                 return std::abs(std::int64_t{p.left} * p.right) > kNarrow;
               }),
         kWorkload,
         1,
         {}};
  d.variants[kInteger].run = [] {
    IntegerDot(dot.integer_left.data(), dot.integer_right.data(),
               &dot.integer_result);
  };
  d.variants[kTwin].run = [] {
    TwinDot(dot.twin_left.data(), dot.twin_right.data(), &dot.twin_result);
  };
  d.variants[kTwinCopy].run = [] {
    TwinDot<1>(dot.twin_copy_left.data(), dot.twin_copy_right.data(),
               &dot.twin_result);
  };
  d.variants[kRaw].run = [] {
    RawDot(dot.raw_left.data(), dot.raw_right.data(), &dot.raw_result);
  };
  cases.push_back(std::move(d));

  // Decimal numbers across the range, 1 in 100 beyond it. The twin reads a
  // long and tests it; int32 reads the long alone.
  std::size_t outside = 0;
  std::string text;
  for (std::size_t i = 0; i < kWorkload; ++i) {
    std::int64_t value = Signed(0, 1'000'000'000);
    if (Uniform(0, 99) == 0) {
      value = Uniform(0, 1) == 0 ? 1'500'000'000 : -1'500'000'000;
      ++outside;
    }
    text += std::to_string(value);
    text += i % 10 == 9 ? '\n' : ' ';
  }
  reading.text = std::move(text);
  const auto rewind = [] { reading.stream.str(reading.text); };
  rewind();
  const std::int64_t integer_sum = IntegerRead(reading.stream);
  rewind();
  if (integer_sum != LongRead<true>(reading.stream)) {
    std::fprintf(stderr, "reading: the sums differ\n");
    std::exit(1);
  }
  Case in{"read >> from istringstream",
          static_cast<double>(outside) / static_cast<double>(kWorkload),
          kWorkload,
          1,
          {}};
  in.variants[kInteger].run = [] {
    reading.sink += IntegerRead(reading.stream);
  };
  in.variants[kTwin].run = [] {
    reading.sink += LongRead<true>(reading.stream);
  };
  in.variants[kTwinCopy].run = [] {
    reading.sink += LongRead<true, 1>(reading.stream);
  };
  in.variants[kRaw].run = [] {
    reading.sink += LongRead<false>(reading.stream);
  };
  for (Variant& variant : in.variants) {
    variant.setup = rewind;
  }
  cases.push_back(std::move(in));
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

}  // namespace

int main(int argc, char** argv) {
  const int repetitions =
      argc > 1 ? static_cast<int>(std::strtol(argv[1], nullptr, 10)) : 21;
  Pin();
  AddOperations();
  AddWorkloads();

  // Warm-up: every variant twice, untimed.
  for (Case& c : cases) {
    for (Variant& variant : c.variants) {
      for (int i = 0; i < 2; ++i) {
        if (variant.setup) {
          variant.setup();
        }
        variant.run();
      }
    }
  }
  for (int repetition = 0; repetition < repetitions; ++repetition) {
    for (Case& c : cases) {
      for (int k = 0; k < 4; ++k) {
        Sample(c, c.variants[(k + repetition) % 4]);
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
    for (int k = 0; k < 4; ++k) {
      median[k] = Median(c.variants[k].nanoseconds);
    }
    // The variants of one repetition ran back to back: their ratio is a
    // paired measurement, steadier than a ratio of medians.
    const auto ratio = [&c](int numerator, int denominator) {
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
  return 0;
}
