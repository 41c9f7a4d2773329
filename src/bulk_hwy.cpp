// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

// The kernels on Highway: this one source is compiled once for each
// instruction set Highway targets (foreach_target.h re-includes it), and
// Highway picks at run time the best one the processor runs.
//
// Integers are loaded and stored as 32-bit words, two each, in memory order
// (Highway's lane 0 is the lowest address on either byte order): a value in
// each even lane, the unused bytes in each odd one, which no result depends
// on. Most element-wise kernels pack the values of two vectors of words into
// one (a load one word early brings the second vector's into the odd
// lanes), but on AVX-512 add, subtract and multiply take each vector as it
// is; products take the 64-bit lanes as they are. Every output gets zeros in
// its unused bytes. Reductions gather the even lanes.

// Highway's own macros, as it takes them.
// NOLINTBEGIN(cppcoreguidelines-macro-usage)
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "bulk_hwy.cpp"
// SSSE3 lacks the signed 32-bit product these kernels take, and AVX3_DL adds
// nothing they use over AVX3: neither is built.
#ifndef HWY_DISABLED_TARGETS
#define HWY_DISABLED_TARGETS (HWY_SSSE3 | HWY_AVX3_DL)
#endif
// NOLINTEND(cppcoreguidelines-macro-usage)
#include <hwy/cache_control.h>
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#if HWY_ARCH_X86
#include <xmmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cfenv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "bulk_kernels.h"

HWY_BEFORE_NAMESPACE();
namespace checked::detail::bulk::HWY_NAMESPACE {
// Highway's scalar target has one lane, less than an Integer: the portable
// set stands for it.
#if HWY_TARGET != HWY_SCALAR
namespace {

namespace hn = hwy::HWY_NAMESPACE;
using D = hn::ScalableTag<std::int32_t>;
using DW = hn::RepartitionToWide<D>;
using V = hn::Vec<D>;

constexpr bool kLittleEndian = std::endian::native == std::endian::little;

// The lanes of a vector of words: a constant where the target's width is
// fixed, which Highway 1.0.3's Lanes is not. A local holding that, which
// lambdas capture by reference, stays in memory, and g++ divides by it: a
// 64-bit division a bound block in the reductions.
#if HWY_HAVE_SCALABLE
HWY_INLINE std::size_t WordLanes() { return hn::Lanes(D()); }
#else
constexpr std::size_t WordLanes() { return hn::MaxLanes(D()); }
#endif

// All ones in the even (value) lanes, zeros in the odd ones.
HWY_INLINE V ValueLanes(D d) {
  return hn::OddEven(hn::Zero(d), hn::Set(d, -1));
}

// Whether each 64-bit lane lies beyond -limit..limit: an unsigned compare
// of v + limit with 2 limit, done as a signed one with the sign bit flipped,
// since few targets compare unsigned 64-bit lanes natively.
HWY_INLINE hn::Mask<DW> Beyond(DW dw, hn::Vec<DW> v, std::int64_t limit) {
  constexpr std::int64_t kFlip = std::numeric_limits<std::int64_t>::min();
  return hn::Gt(hn::Add(v, hn::Set(dw, kFlip + limit)),
                hn::Set(dw, kFlip + 2 * limit));
}

// The values of the 2 * lanes words from w (lanes Integers) in one vector:
// those of the first lanes / 2 Integers in the even lanes, those of the
// others in the odd ones, taken from a load one word early.
HWY_INLINE V LoadPacked(D d, const std::int32_t* w) {
  return hn::OddEven(hn::LoadU(d, w + hn::Lanes(d) - 1), hn::LoadU(d, w));
}

// Stores through the caches, or streams past them to an address aligned to
// the vector.
struct Cached {
  HWY_INLINE static void Store(D d, V v, std::int32_t* to) {
    hn::StoreU(v, d, to);
  }
};

struct Streamed {
  HWY_INLINE static void Store(D d, V v, std::int32_t* to) {
    hn::Stream(v, d, to);
  }
};

// The inverse of LoadPacked: lanes Integers, each value in its first word
// and zeros in the unused one.
template <typename Stores>
HWY_INLINE void StorePacked(D d, V packed, std::int32_t* w) {
  const hn::RebindToUnsigned<DW> du64;
  Stores::Store(d, hn::And(packed, ValueLanes(d)), w);
  // Each odd lane into the first word of its 64-bit lane, zeros after.
  const auto wide = hn::BitCast(du64, packed);
  if constexpr (kLittleEndian) {
    Stores::Store(d, hn::BitCast(d, hn::ShiftRight<32>(wide)),
                  w + hn::Lanes(d));
  } else {
    Stores::Store(d, hn::BitCast(d, hn::ShiftLeft<32>(wide)), w + hn::Lanes(d));
  }
}

#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL
// Where masks are registers, a lane select costs a move: add, subtract and
// multiply take each vector of words as it is, values in the even lanes, no
// lanes moved, and zero the odd lanes in the instruction that computes the
// values. Each vector gives its results' sizes; their running maximum,
// taken as a tree across a step's vectors, tells whether any failed. (A
// chain of mask ORs or blends, one a vector, holds the loop to its latency.)

// The even (value) lanes.
HWY_INLINE hn::Mask<D> ValueMask() { return hn::Mask<D>{0x5555}; }

// Sizes in 32-bit lanes, for sums and differences.
struct Sizes32 {
  HWY_INLINE static V Max(V a, V b) { return hn::Max(a, b); }
  HWY_INLINE static bool Beyond(D d, V sizes, std::int32_t limit) {
    return !hn::AllFalse(d, hn::Gt(sizes, hn::Set(d, limit)));
  }
};

// Sizes in 64-bit lanes, for products.
struct Sizes64 {
  HWY_INLINE static V Max(V a, V b) {
    const DW dw;
    return hn::BitCast(D(), hn::Max(hn::BitCast(dw, a), hn::BitCast(dw, b)));
  }
  HWY_INLINE static bool Beyond(D /*d*/, V sizes, std::int32_t limit) {
    const DW dw;
    return !hn::AllFalse(
        dw, hn::Gt(hn::BitCast(dw, sizes), hn::Set(dw, std::int64_t{limit})));
  }
};

// Each operation reads a vector of words of each operand and writes that
// of the results; it gives the sizes of the results, beyond kLimit in the
// lanes of those that fail (and hold 1).
template <bool kSubtract>
struct Additive : Sizes32 {
  static constexpr auto Step = kSubtract ? SubtractStep : AddStep;
  static constexpr bool kSized = true;
  static constexpr std::int32_t kLimit = kRange;
  template <typename Stores>
  HWY_INLINE static V Words(D d, const std::int32_t* l, const std::int32_t* r,
                            std::int32_t* o) {
    const V a = hn::LoadU(d, l);
    const V b = hn::LoadU(d, r);
    // Two values within the range sum within 32 bits; the odd lanes' 0
    // never fails.
    const V result = hn::IfThenElseZero(
        ValueMask(), kSubtract ? hn::Sub(a, b) : hn::Add(a, b));
    const V size = hn::Abs(result);
    Stores::Store(
        d,
        hn::IfThenElse(hn::Gt(size, hn::Set(d, kLimit)), hn::Set(d, 1), result),
        o);
    return size;
  }
};

struct Multiplicative : Sizes64 {
  static constexpr auto Step = MultiplyStep;
  static constexpr bool kSized = true;
  static constexpr std::int32_t kLimit = kNarrowLimit;
  template <typename Stores>
  HWY_INLINE static V Words(D d, const std::int32_t* l, const std::int32_t* r,
                            std::int32_t* o) {
    const DW dw;
    // The exact 64-bit products of the values, in their Integers' lanes.
    const auto product = hn::MulEven(hn::LoadU(d, l), hn::LoadU(d, r));
    const auto size = hn::Abs(product);
    // The low half of each product into its Integer's first word, zeros
    // in the unused one; 1 where it fails.
    const auto kept = hn::Lt(size, hn::Set(dw, std::int64_t{kLimit} + 1));
    // One masked AND, where the compilers make an AND and a blend of
    // IfThenElse(kept, And(product, low), one).
    const hn::Vec<DW> result{
        _mm512_mask_and_epi64(hn::Set(dw, 1).raw, kept.raw, product.raw,
                              hn::Set(dw, std::int64_t{0xFFFFFFFF}).raw)};
    Stores::Store(d, hn::BitCast(d, result), o);
    return hn::BitCast(d, size);
  }
};

// Runs Op over out[0, count), four vectors of words a step, then one at a
// time; returns how many Integers it did (the rest are fewer than a vector
// holds), with the maximum of the sizes in `sizes`.
template <typename Op, typename Stores>
HWY_INLINE std::size_t Sized(const Integer* left, const Integer* right,
                             Integer* out, std::size_t count, V& sizes) {
  const D d;
  const std::size_t lanes = WordLanes();
  const std::size_t per_vector = lanes / 2;
  const std::int32_t* const l = Words(left);
  const std::int32_t* const r = Words(right);
  std::int32_t* const o = Words(out);
  // A streamed output's inputs come from memory or the last-level cache,
  // where the reads lag the streaming stores unless prefetched well ahead
  // (8 Mi Integers on a Zen 5: 2.6 times raw int32_t without, 1.5 with
  // 16 KiB ahead), up to the start of the last cache line's worth.
  constexpr std::size_t kAhead =
      std::is_same_v<Stores, Streamed> ? 16384 / sizeof(std::int32_t) : 0;
  constexpr std::size_t kLine = 64 / sizeof(std::int32_t);
  const std::size_t last = 2 * count - std::min(2 * count, kLine);
  std::size_t i = 0;
  for (; i + 4 * per_vector <= count; i += 4 * per_vector) {
    const std::size_t w = 2 * i;
    if constexpr (kAhead != 0) {
      for (std::size_t line = 0; line < 4 * lanes; line += kLine) {
        const std::size_t ahead = std::min(w + line + kAhead, last);
        hwy::Prefetch(l + ahead);
        hwy::Prefetch(r + ahead);
      }
    }
    const V s0 = Op::template Words<Stores>(d, l + w, r + w, o + w);
    const V s1 = Op::template Words<Stores>(d, l + w + lanes, r + w + lanes,
                                            o + w + lanes);
    const V s2 = Op::template Words<Stores>(
        d, l + w + 2 * lanes, r + w + 2 * lanes, o + w + 2 * lanes);
    const V s3 = Op::template Words<Stores>(
        d, l + w + 3 * lanes, r + w + 3 * lanes, o + w + 3 * lanes);
    sizes = Op::Max(sizes, Op::Max(Op::Max(s0, s1), Op::Max(s2, s3)));
  }
  for (; i + per_vector <= count; i += per_vector) {
    sizes = Op::Max(
        sizes, Op::template Words<Stores>(d, l + 2 * i, r + 2 * i, o + 2 * i));
  }
  return i;
}
#else
// Each operation reads lanes Integers of each operand from their words, and
// writes lanes results, ORing all ones into lanes of `failures` where one
// fails (and holds 1).
template <bool kSubtract>
struct Additive {
  static constexpr auto Step = kSubtract ? SubtractStep : AddStep;
  static constexpr bool kSized = false;
  template <typename Stores>
  HWY_INLINE static void Apply(D d, const std::int32_t* l,
                               const std::int32_t* r, std::int32_t* o,
                               V& failures) {
    const V a = LoadPacked(d, l);
    const V b = LoadPacked(d, r);
    // Two values within the range sum within 32 bits.
    const V result = kSubtract ? hn::Sub(a, b) : hn::Add(a, b);
    const auto fails = hn::Gt(hn::Abs(result), hn::Set(d, kRange));
    failures = hn::Or(failures, hn::VecFromMask(d, fails));
    StorePacked<Stores>(d, hn::IfThenElse(fails, hn::Set(d, 1), result), o);
  }
};

struct Multiplicative {
  static constexpr auto Step = MultiplyStep;
  static constexpr bool kSized = false;
  // One vector of words: the exact 64-bit products of its values, each in
  // the 64-bit lane that holds its Integer.
  template <typename Stores>
  HWY_INLINE static void Half(D d, const std::int32_t* l, const std::int32_t* r,
                              std::int32_t* o, V& failures) {
    const DW dw;
    const auto product = hn::MulEven(hn::LoadU(d, l), hn::LoadU(d, r));
    // The limit out of the compiler's sight: with it in view, g++ builds
    // Beyond as the opposite compare and a second one that negates it (on
    // x86-64, where this was measured).
    std::int64_t limit = kNarrowLimit;
#if HWY_COMPILER_GCC && HWY_ARCH_X86_64
    asm("" : "+r"(limit));
#endif
    const auto fails = Beyond(dw, product, limit);
    failures = hn::Or(failures, hn::BitCast(d, hn::VecFromMask(dw, fails)));
    const auto result = hn::IfThenElse(fails, hn::Set(dw, 1), product);
    // The low half of each 64-bit result into the Integer's first word,
    // zeros in the unused one.
    if constexpr (kLittleEndian) {
      Stores::Store(
          d,
          hn::BitCast(d,
                      hn::And(result, hn::Set(dw, std::int64_t{0xFFFFFFFF}))),
          o);
    } else {
      Stores::Store(d, hn::BitCast(d, hn::ShiftLeft<32>(result)), o);
    }
  }
  template <typename Stores>
  HWY_INLINE static void Apply(D d, const std::int32_t* l,
                               const std::int32_t* r, std::int32_t* o,
                               V& failures) {
    const std::size_t lanes = WordLanes();
    Half<Stores>(d, l, r, o, failures);
    Half<Stores>(d, l + lanes, r + lanes, o + lanes, failures);
  }
};

#endif

// Runs Op over out[0, count), lanes Integers at a time, two rounds in each
// step; returns how many Integers it did (the rest are fewer than lanes).
template <typename Op, typename Stores>
HWY_INLINE std::size_t Vectors(const Integer* left, const Integer* right,
                               Integer* out, std::size_t count, V& failures) {
  const D d;
  const std::size_t lanes = WordLanes();
  const std::int32_t* const l = Words(left);
  const std::int32_t* const r = Words(right);
  std::int32_t* const o = Words(out);
  std::size_t i = 0;
  for (; i + 2 * lanes <= count; i += 2 * lanes) {
    Op::template Apply<Stores>(d, l + 2 * i, r + 2 * i, o + 2 * i, failures);
    Op::template Apply<Stores>(d, l + 2 * (i + lanes), r + 2 * (i + lanes),
                               o + 2 * (i + lanes), failures);
  }
  if (i + lanes <= count) {
    Op::template Apply<Stores>(d, l + 2 * i, r + 2 * i, o + 2 * i, failures);
    i += lanes;
  }
  return i;
}

// Op's vector loop over out[0, count) with Stores; returns how many
// Integers it did, and sets `failed` when one of them failed.
template <typename Op, typename Stores>
HWY_INLINE std::size_t VectorPart(const Integer* left, const Integer* right,
                                  Integer* out, std::size_t count,
                                  bool& failed) {
  const D d;
  V failures = hn::Zero(d);
#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL
  if constexpr (Op::kSized) {
    const std::size_t done =
        Sized<Op, Stores>(left, right, out, count, failures);
    failed = Op::Beyond(d, failures, Op::kLimit);
    return done;
  } else
#else
  static_assert(!Op::kSized, "sizes are taken where masks are registers");
#endif
  {
    const std::size_t done =
        Vectors<Op, Stores>(left, right, out, count, failures);
    if constexpr (requires { Op::Failed(d, failures); }) {
      failed = Op::Failed(d, failures);
    } else {
      failed = !hn::AllFalse(d, hn::MaskFromVec(failures));
    }
    return done;
  }
}

// Op through the caches.
template <typename Op>
HWY_INLINE bool ThroughCaches(const Integer* left, const Integer* right,
                              Integer* out, std::size_t count) {
  bool failed = false;
  const std::size_t done =
      VectorPart<Op, Cached>(left, right, out, count, failed);
  return ElementLoop(left + done, right + done, out + done, count - done,
                     Op::Step) ||
         failed;
}

// Whether an output at `out`, whose arrays take `footprint` bytes, is
// streamed past the caches: one not on an 8-byte boundary never is.
HWY_INLINE bool Streams(const Integer* out, std::size_t footprint,
                        std::size_t threshold) {
  const auto address = reinterpret_cast<std::uintptr_t>(out);  // NOLINT
  return footprint > threshold && address % sizeof(Integer) == 0;
}

// Op, streaming the output past the caches if its footprint exceeds the
// threshold (read here when not yet known), from its first vector-aligned
// Integer on; the ones before go through the caches. Out of line, to keep
// the cached path's entry short.
template <typename Op>
HWY_NOINLINE bool Streaming(const Integer* left, const Integer* right,
                            Integer* out, std::size_t count,
                            std::size_t footprint) {
  if (!Streams(out, footprint, StreamingThreshold())) {
    return ThroughCaches<Op>(left, right, out, count);
  }
  const D d;
  const auto address = reinterpret_cast<std::uintptr_t>(out);  // NOLINT
  const std::size_t alignment = hn::Lanes(d) * sizeof(std::int32_t);
  const std::size_t head = std::min(
      count, (alignment - address % alignment) % alignment / sizeof(Integer));
  const bool failed = ElementLoop(left, right, out, head, Op::Step);
  bool vectors_failed = false;
  const std::size_t done =
      head + VectorPart<Op, Streamed>(left + head, right + head, out + head,
                                      count - head, vectors_failed);
  // Streaming stores are weakly ordered: later stores must not pass them.
  hwy::FlushStream();
  return ElementLoop(left + done, right + done, out + done, count - done,
                     Op::Step) ||
         failed || vectors_failed;
}

template <typename Op>
bool Elementwise(const Integer* left, const Integer* right, Integer* out,
                 std::size_t count) {
  // Each array once: `out` may be an input, and both inputs one array.
  const std::size_t arrays =
      1 + static_cast<std::size_t>(left != out) +
      static_cast<std::size_t>(right != out && right != left);
  const std::size_t footprint = count * sizeof(Integer) * arrays;
  // A threshold not yet read is 0, which any output exceeds.
  if (Streams(out, footprint,
              streaming_threshold.load(std::memory_order_relaxed))) {
    return Streaming<Op>(left, right, out, count, footprint);
  }
  return ThroughCaches<Op>(left, right, out, count);
}

// Division ------------------------------------------------------------------

// Division through double is exact here. Let q = a / b exactly, b != 0, and
// n = trunc(q). Integers up to 2^53 convert exactly, and |a| <= 10^9 < 2^30.
// If q is a whole number it is one of those, so the division gives it
// exactly. Otherwise q lies at least 1/|b| from every whole number, while
// rounding moves it by less than one unit in its last place, at most
// |q| 2^-52 = |a| 2^-52 / |b| < 1/|b| in any rounding mode; rounding is also
// monotonic, so the rounded quotient stays strictly between n and the next
// whole number away from zero, and truncating it gives n.

#if HWY_HAVE_FLOAT64
// Truncates quotients of values within the range, each within int32 too:
// on x86 the bare conversion, without the clamp DemoteTo adds for values
// beyond int32.
template <class DI, class VF>
HWY_INLINE hn::Vec<DI> Truncate(DI di, VF quotient) {
#if HWY_TARGET == HWY_AVX2
  (void)di;
  return hn::Vec<DI>{_mm256_cvttpd_epi32(quotient.raw)};
#elif HWY_TARGET == HWY_AVX3
  (void)di;
  return hn::Vec<DI>{_mm512_cvttpd_epi32(quotient.raw)};
#elif HWY_TARGET == HWY_SSE4
  (void)di;
  return hn::Vec<DI>{_mm_cvttpd_epi32(quotient.raw)};
#else
  return hn::DemoteTo(di, quotient);
#endif
}

template <bool kRemainder>
struct Divisive {
  static constexpr auto Step = kRemainder ? RemainderStep : DivideStep;
  static constexpr bool kSized = false;
  template <typename Stores>
  HWY_INLINE static void Apply(D d, const std::int32_t* l,
                               const std::int32_t* r, std::int32_t* o,
                               V& failures) {
#if HWY_TARGET == HWY_AVX2
    if constexpr (!kRemainder) {
      Quotient<Stores>(d, l, r, o, failures);
      return;
    }
#endif
    const hn::Half<D> dh;
    const hn::Rebind<double, decltype(dh)> df;
    const V a = LoadPacked(d, l);
    const V b = LoadPacked(d, r);
    const auto zero = hn::Eq(b, hn::Zero(d));
    // A zero divisor's lane is all ones in the mask: b - (-1) = 1.
    const V divisor = hn::Sub(b, hn::VecFromMask(d, zero));
    const auto lower =
        Truncate(dh, hn::Div(hn::PromoteTo(df, hn::LowerHalf(dh, a)),
                             hn::PromoteTo(df, hn::LowerHalf(dh, divisor))));
    const auto upper =
        Truncate(dh, hn::Div(hn::PromoteTo(df, hn::UpperHalf(dh, a)),
                             hn::PromoteTo(df, hn::UpperHalf(dh, divisor))));
    const V quotient = hn::Combine(d, upper, lower);
    V result;
    hn::Mask<D> fails;
    if constexpr (kRemainder) {
      // |(a / b) b| <= |a| fits 32 bits; the sign is the dividend's.
      result = hn::Sub(a, hn::Mul(quotient, divisor));
      fails = zero;
    } else {
      result = quotient;
      fails = hn::Or(zero, hn::Gt(hn::Abs(quotient), hn::Set(d, kNarrowLimit)));
    }
    failures = hn::Or(failures, hn::VecFromMask(d, fails));
    StorePacked<Stores>(d, hn::IfThenElse(fails, hn::Set(d, 1), result), o);
  }
#if HWY_TARGET == HWY_AVX2
  // The quotients in the fewest vector operations, which bound this loop
  // (each one more costs it about 2% on a Zen 5). No zero test: a zero
  // divisor's quotient, infinite or NaN, converts to INT32_MIN. The margin
  // kNarrowLimit - |q| is negative just where q fails, INT32_MIN included
  // (its size wraps to itself, the margin past INT32_MAX). Each half of the
  // packed operands comes from two 128-bit loads, no half extracted; the
  // halves of the quotients join without Combine's zeroing move.
  template <typename Stores>
  HWY_INLINE static void Quotient(D d, const std::int32_t* l,
                                  const std::int32_t* r, std::int32_t* o,
                                  V& failures) {
    const hn::Half<D> dh;
    const hn::Rebind<double, decltype(dh)> df;
    const std::size_t lanes = WordLanes();
    // Half `at` of LoadPacked(d, w), as a vector of doubles.
    const auto packed = [&](const std::int32_t* w, std::size_t at) {
      const std::int32_t* const from = w + at * lanes / 2;
      return hn::PromoteTo(df, hn::OddEven(hn::LoadU(dh, from + lanes - 1),
                                           hn::LoadU(dh, from)));
    };
    const auto lower = Truncate(dh, hn::Div(packed(l, 0), packed(r, 0)));
    const auto upper = Truncate(dh, hn::Div(packed(l, 1), packed(r, 1)));
    const V quotient{_mm256_set_m128i(upper.raw, lower.raw)};
    const V margin = hn::Sub(hn::Set(d, kNarrowLimit), hn::Abs(quotient));
    failures = hn::Or(failures, margin);
    StorePacked<Stores>(
        d, hn::IfNegativeThenElse(margin, hn::Set(d, 1), quotient), o);
  }
  // Whether one failed: a lane of `failures` has its sign bit set.
  HWY_INLINE static bool Failed(D d, V failures) {
    return !hn::AllFalse(d, hn::Lt(failures, hn::Zero(d)));
  }
#endif
};

#if HWY_ARCH_X86 && HWY_TARGET != HWY_EMU128
// Every floating-point exception masked and the status flags clear while it
// lives, the caller's control and status as they were after. The kernels'
// floating point is SSE and AVX only, whose state is MXCSR: a save and two
// writes of it, where feholdexcept and fesetenv take the x87 environment too
// (over 100 ns a call on a Zen 5).
class QuietFloatingPoint {
 public:
  QuietFloatingPoint() noexcept : caller_(_mm_getcsr()) {
    _mm_setcsr((caller_ | kMasks) & ~kFlags);
  }
  ~QuietFloatingPoint() { _mm_setcsr(caller_); }
  QuietFloatingPoint(const QuietFloatingPoint&) = delete;
  QuietFloatingPoint& operator=(const QuietFloatingPoint&) = delete;
  QuietFloatingPoint(QuietFloatingPoint&&) = delete;
  QuietFloatingPoint& operator=(QuietFloatingPoint&&) = delete;

 private:
  static constexpr unsigned int kFlags = 0x3F;
  static constexpr unsigned int kMasks = 0x1F80;
  unsigned int caller_;
};
#else
class QuietFloatingPoint {
 public:
  QuietFloatingPoint() noexcept { std::feholdexcept(&caller_); }
  ~QuietFloatingPoint() { std::fesetenv(&caller_); }
  QuietFloatingPoint(const QuietFloatingPoint&) = delete;
  QuietFloatingPoint& operator=(const QuietFloatingPoint&) = delete;
  QuietFloatingPoint(QuietFloatingPoint&&) = delete;
  QuietFloatingPoint& operator=(QuietFloatingPoint&&) = delete;

 private:
  std::fenv_t caller_{};
};
#endif

#endif  // HWY_HAVE_FLOAT64

template <bool kRemainder>
bool Divide(const Integer* left, const Integer* right, Integer* out,
            std::size_t count) {
#if HWY_HAVE_FLOAT64
  if (count >= hn::Lanes(D())) {
    // An integer division raises no inexact flag.
    const QuietFloatingPoint quiet;
    return Elementwise<Divisive<kRemainder>>(left, right, out, count);
  }
#endif
  return ElementLoop(left, right, out, count,
                     kRemainder ? RemainderStep : DivideStep);
}

// Reductions ----------------------------------------------------------------
//
// Two tests, the cheap one first, decide that a block of terms adds to the
// running total t at once, every partial sum inside it within the range.
//
// A bound block (kBoundBlock vectors of terms) passes when |t| plus its
// terms' sizes (the largest size times the count, for a sum; the sizes'
// sum, for a dot product) stays within the range: vertical adds and maxima
// only, so small terms cost next to nothing.
//
// A block that fails it goes on a vector of terms at a time: their prefix
// sums, taken in 32-bit lanes from t, wrapping. While the true partial sums
// lie within the range the lanes hold them exactly. The first one that
// leaves it is one term (at most 1,000,000,000 in size, a dot product's
// 100,000,000) past one within it, so it lies within +-2,000,000,000, is
// exact in 32 bits too, and fails the test in its own lane whatever later
// lanes hold. Only a vector whose total really leaves the range runs the
// exact scalar steps. After a failed bound test the next few blocks skip it.

static_assert(kBoundBlock % 2 == 0, "the bound test runs two chains");

// Blocks that skip the bound test after one fails it: the prefix test takes
// them with it, in one run.
constexpr std::size_t kSkipAfterFailure = 8;

// v with each lane moved `shift` lanes up, zeros below.
HWY_INLINE V ShiftUp(D d, V v, std::size_t shift) {
  const V iota = hn::Iota(d, 0);
  const V by = hn::Set(d, static_cast<std::int32_t>(shift));
  const auto from =
      hn::IndicesFromVec(d, hn::Max(hn::Sub(iota, by), hn::Zero(d)));
  const auto beyond = hn::Gt(hn::Add(iota, hn::Set(d, 1)), by);
  return hn::IfThenElseZero(beyond, hn::TableLookupLanes(v, from));
}

// The inclusive prefix sums of the lanes of v, wrapping.
HWY_INLINE V PrefixSums(D d, V v) {
#if HWY_HAVE_SCALABLE
  for (std::size_t shift = 1; shift < hn::Lanes(d); shift *= 2) {
    v = hn::Add(v, ShiftUp(d, v, shift));
  }
  return v;
#else
  // Within each block of 4 lanes, by shifts inside the blocks; then each
  // block adds the totals of the blocks below it, whose prefix sums take a
  // move across blocks per doubling.
  v = hn::Add(v, hn::ShiftLeftLanes<1>(d, v));
  v = hn::Add(v, hn::ShiftLeftLanes<2>(d, v));
  const V totals = hn::Broadcast<3>(v);
  if constexpr (hn::MaxLanes(D()) == 8) {
    // Two blocks: the upper one adds the lower one's total, one move.
    return hn::Add(v, hn::ConcatLowerLower(d, totals, hn::Zero(d)));
  }
#if HWY_TARGET == HWY_AVX3
  // Four blocks, moved up by whole blocks, zeros below, one valignd each
  // (Highway 1.0.3 has no such shift across a whole vector).
  const __m512i zero = _mm512_setzero_si512();
  __m512i upto =
      _mm512_add_epi32(totals.raw, _mm512_alignr_epi32(totals.raw, zero, 12));
  upto = _mm512_add_epi32(upto, _mm512_alignr_epi32(upto, zero, 8));
  return hn::Add(v, V{_mm512_alignr_epi32(upto, zero, 12)});
#else
  V below = totals;
  for (std::size_t shift = 4; shift < hn::Lanes(d); shift *= 2) {
    below = hn::Add(below, ShiftUp(d, below, shift));
  }
  return hn::Add(v, hn::Sub(below, totals));
#endif
#endif
}

// The lanes of `partial` beyond the range.
HWY_INLINE hn::Mask<D> Outside(D d, V partial) {
  const hn::RebindToUnsigned<D> du;
  const auto shifted = hn::BitCast(du, hn::Add(partial, hn::Set(d, kRange)));
  return hn::RebindMask(
      d, hn::Gt(shifted, hn::Set(du, static_cast<std::uint32_t>(2 * kRange))));
}

// Failing steps a vector settles in its lanes before the rest of it runs
// the scalar steps.
constexpr int kFailuresInLanes = 2;

// The total after a vector of terms from `first` on, one of whose partial
// sums leaves the range, plus kRange in every lane: `shifted` holds the
// partial sums (wrapping, from the running total) plus kRange in term
// order. A failing step k makes the total 1, so the lanes after it hold
// partial[j] - partial[k] + 1 (exact again, as above); beyond
// kFailuresInLanes of them the rest runs `exact`.
template <typename Exact>
HWY_INLINE V Settle(std::size_t first, V shifted, std::uint32_t& failures,
                    Exact exact) {
  const D d;
  const std::size_t lanes = WordLanes();
  const auto last =
      hn::IndicesFromVec(d, hn::Set(d, static_cast<std::int32_t>(lanes - 1)));
  const V iota = hn::Iota(d, 0);
  V partial = hn::Sub(shifted, hn::Set(d, kRange));
  auto outside = Outside(d, partial);
  failures = 1;
  bool settled = false;
  for (int tries = 0; tries < kFailuresInLanes && !settled; ++tries) {
    const auto k = static_cast<std::size_t>(hn::FindFirstTrue(d, outside));
    const V after = hn::Set(d, static_cast<std::int32_t>(k) - 1);
    const auto from_k = hn::Gt(iota, after);
    partial = hn::IfThenElse(
        from_k,
        hn::Add(hn::Sub(partial, hn::Set(d, hn::ExtractLane(partial, k))),
                hn::Set(d, 1)),
        partial);
    outside = hn::And(hn::Gt(iota, hn::Set(d, static_cast<std::int32_t>(k))),
                      Outside(d, partial));
    settled = hn::AllFalse(d, outside);
    if (!settled && tries + 1 == kFailuresInLanes) {
      // The rest by the scalar steps, from the total after lane k.
      const std::int32_t running =
          exact(first + k + 1, lanes - k - 1, hn::ExtractLane(partial, k));
      partial = hn::Set(d, running);
      settled = true;
    }
  }
  return hn::Add(hn::TableLookupLanes(partial, last), hn::Set(d, kRange));
}

// Adds the terms of `vectors` vectors, `Terms(at)` giving the lanes terms from
// `at` on in order and `Exact(at, count, total)` the scalar steps over
// `count` of them, to `from` by the prefix test.
template <typename Terms, typename Exact>
HWY_INLINE std::int32_t Prefixed(std::size_t vectors, std::int32_t from,
                                 std::uint32_t& failures, Terms terms,
                                 Exact exact) {
  const D d;
  const std::size_t lanes = WordLanes();
  const auto last =
      hn::IndicesFromVec(d, hn::Set(d, static_cast<std::int32_t>(lanes - 1)));
  const hn::RebindToUnsigned<D> du;
  const auto top = hn::Set(du, static_cast<std::uint32_t>(2 * kRange));
  // The running total plus kRange in every lane, so that a partial sum
  // (plus kRange) lies beyond the range when above 2 kRange as unsigned.
  V total = hn::Set(d, from + kRange);
  const V iota = hn::Iota(d, 0);
  const auto lowest = hn::IndicesFromVec(d, hn::Zero(d));
  const V restart = hn::Set(d, 1 + kRange);
  // One vector whose prefix sums are `sums`, from `base`.
  const auto one = [&](std::size_t first, V sums, V base) {
    const V shifted = hn::Add(base, sums);
    const auto beyond = hn::Gt(hn::BitCast(du, shifted), top);
    if (hn::AllFalse(du, beyond)) [[likely]] {
      // The vector's own total, broadcast off the chain of totals.
      return hn::Add(base, hn::TableLookupLanes(sums, last));
    }
    if constexpr (HWY_TARGET == HWY_AVX3) {
      // One failing step settled in the registers, with no scalar moves on
      // the chain of totals: the first failing step k and its partial sum
      // in every lane; the total after lane j > k is 1 plus the terms after
      // k, exact as before, so a second failing step shows in its lane.
      const auto outside = hn::RebindMask(d, beyond);
      const V at_k =
          hn::TableLookupLanes(hn::Compress(shifted, outside), lowest);
      const V k = hn::TableLookupLanes(hn::Compress(iota, outside), lowest);
      const V after_k = hn::Add(hn::Sub(shifted, at_k), restart);
      const auto again = hn::And(hn::RebindMask(du, hn::Gt(iota, k)),
                                 hn::Gt(hn::BitCast(du, after_k), top));
      if (hn::AllFalse(du, again)) [[likely]] {
        failures = 1;
        return hn::TableLookupLanes(after_k, last);
      }
    }
    return Settle(first, shifted, failures, exact);
  };
  // Four vectors a test and one branch, while none fails.
  std::size_t at = 0;
  for (; at + 4 * lanes <= vectors * lanes; at += 4 * lanes) {
    const V sums = PrefixSums(d, terms(at));
    const V sums1 = PrefixSums(d, terms(at + lanes));
    const V sums2 = PrefixSums(d, terms(at + 2 * lanes));
    const V sums3 = PrefixSums(d, terms(at + 3 * lanes));
    const V total1 = hn::Add(total, hn::TableLookupLanes(sums, last));
    const V total2 = hn::Add(total1, hn::TableLookupLanes(sums1, last));
    const V total3 = hn::Add(total2, hn::TableLookupLanes(sums2, last));
    const auto beyond =
        hn::Or(hn::Or(hn::Gt(hn::BitCast(du, hn::Add(total, sums)), top),
                      hn::Gt(hn::BitCast(du, hn::Add(total1, sums1)), top)),
               hn::Or(hn::Gt(hn::BitCast(du, hn::Add(total2, sums2)), top),
                      hn::Gt(hn::BitCast(du, hn::Add(total3, sums3)), top)));
    if (hn::AllFalse(du, beyond)) [[likely]] {
      total = hn::Add(total3, hn::TableLookupLanes(sums3, last));
      continue;
    }
    total = one(at, sums, total);
    total = one(at + lanes, sums1, total);
    total = one(at + 2 * lanes, sums2, total);
    total = one(at + 3 * lanes, sums3, total);
  }
  for (; at < vectors * lanes; at += lanes) {
    total = one(at, PrefixSums(d, terms(at)), total);
  }
  return hn::GetLane(total) - kRange;
}

#if HWY_TARGET == HWY_AVX3
// On AVX-512 the prefix test takes groups of kTransposed paired vectors, as
// LoadPacked gives them: 64-bit lane i holds term i in its low half and term
// lanes / 2 + i in its high one. A group is transposed, so that the partial
// sums inside each vector become vertical adds (TransposedPasses); a group
// that fails, and a few after it, take Prefixed. Highway 1.0.3 has no
// exchange of 128-bit blocks between two vectors nor a move of lanes across
// a whole vector in one instruction (valignq), so this is written for this
// target alone.

// Paired vectors a transposed test takes at once.
constexpr std::size_t kTransposed = 8;
// Groups after one that fails the transposed test that Prefixed takes with
// it.
constexpr std::size_t kSkipTransposed = 8;

// Whether the kTransposed paired vectors `a` keep every partial sum from
// `total` (plus kRange in every lane) within the range; if so, `total`
// becomes the total after them. The 64-bit lanes are transposed, so that
// lane c holds the 16 terms of vector c and row r its terms r and 8 + r:
// the partial sums inside each vector become vertical adds, and one scan of
// the vectors' totals gives each its start. Each lane then holds a partial
// sum from the running total, wrapping, as in Prefixed: the same argument
// makes the test exact.
HWY_INLINE bool TransposedPasses(const V (&a)[kTransposed], V& total) {
  static_assert(kTransposed == 8, "an 8 by 8 transpose of 64-bit lanes");
  constexpr int kLow = 0x88;   // Blocks 0 and 2 of each source.
  constexpr int kHigh = 0xDD;  // Blocks 1 and 3.
  __m512i t[8];
  for (int i = 0; i < 8; i += 2) {
    t[i] = _mm512_unpacklo_epi64(a[i].raw, a[i + 1].raw);
    t[i + 1] = _mm512_unpackhi_epi64(a[i].raw, a[i + 1].raw);
  }
  // Then 128-bit blocks across vectors, twice: row r's lane c is a[c]'s lane
  // r.
  const __m512i u0 = _mm512_shuffle_i64x2(t[0], t[2], kLow);
  const __m512i u1 = _mm512_shuffle_i64x2(t[0], t[2], kHigh);
  const __m512i u2 = _mm512_shuffle_i64x2(t[1], t[3], kLow);
  const __m512i u3 = _mm512_shuffle_i64x2(t[1], t[3], kHigh);
  const __m512i u4 = _mm512_shuffle_i64x2(t[4], t[6], kLow);
  const __m512i u5 = _mm512_shuffle_i64x2(t[4], t[6], kHigh);
  const __m512i u6 = _mm512_shuffle_i64x2(t[5], t[7], kLow);
  const __m512i u7 = _mm512_shuffle_i64x2(t[5], t[7], kHigh);
  const __m512i rows[8] = {
      _mm512_shuffle_i64x2(u0, u4, kLow),  _mm512_shuffle_i64x2(u2, u6, kLow),
      _mm512_shuffle_i64x2(u1, u5, kLow),  _mm512_shuffle_i64x2(u3, u7, kLow),
      _mm512_shuffle_i64x2(u0, u4, kHigh), _mm512_shuffle_i64x2(u2, u6, kHigh),
      _mm512_shuffle_i64x2(u1, u5, kHigh), _mm512_shuffle_i64x2(u3, u7, kHigh)};
  // Each vector's partial sums from its start: its first 8 terms' in the
  // low halves, its last 8 terms' in the high halves.
  __m512i sums[8];
  sums[0] = rows[0];
  for (int r = 1; r < 8; ++r) {
    sums[r] = _mm512_add_epi32(sums[r - 1], rows[r]);
  }
  const __m512i ends = sums[7];
  // Each vector's total in the low half, then their inclusive prefix sums.
  const __m512i own = _mm512_add_epi32(ends, _mm512_srli_epi64(ends, 32));
  const __m512i zero = _mm512_setzero_si512();
  __m512i upto = own;
  upto = _mm512_add_epi32(upto, _mm512_alignr_epi64(upto, zero, 7));
  upto = _mm512_add_epi32(upto, _mm512_alignr_epi64(upto, zero, 6));
  upto = _mm512_add_epi32(upto, _mm512_alignr_epi64(upto, zero, 4));
  // Each vector's start, in both halves, the high one after its first 8.
  const __m512i start =
      _mm512_add_epi32(total.raw, _mm512_sub_epi32(upto, own));
  const __m512i starts = _mm512_add_epi32(
      _mm512_shuffle_epi32(start, _MM_PERM_CCAA), _mm512_slli_epi64(ends, 32));
  __m512i highest = _mm512_add_epi32(starts, sums[0]);
  for (int r = 1; r < 8; ++r) {
    highest = _mm512_max_epu32(highest, _mm512_add_epi32(starts, sums[r]));
  }
  if (_mm512_cmpgt_epu32_mask(highest, _mm512_set1_epi32(2 * kRange)) != 0) {
    return false;
  }
  total = V{_mm512_add_epi32(
      total.raw,
      _mm512_permutexvar_epi32(_mm512_set1_epi32(2 * kTransposed - 2), upto))};
  return true;
}

// Adds the terms of `vectors` vectors to `from`: `Group(at, a)` puts the
// kTransposed paired vectors from `at` in `a` and says whether they are the
// terms as they are (false: some need a step of their own), and
// `Linear(at, count, total)` adds `count` vectors of terms from `at` to
// `total` by Prefixed.
template <typename Group, typename Linear>
HWY_INLINE std::int32_t Transposed(std::size_t vectors, std::int32_t from,
                                   Group group, Linear linear) {
  const D d;
  const std::size_t lanes = WordLanes();
  V total = hn::Set(d, from + kRange);
  std::size_t at = 0;
  while (at + kTransposed * lanes <= vectors * lanes) {
    V a[kTransposed];
    if (group(at, a) && TransposedPasses(a, total)) [[likely]] {
      at += kTransposed * lanes;
      continue;
    }
    // The group that fails and a few after it, as failing terms cluster.
    const std::size_t count =
        std::min((kSkipTransposed + 1) * kTransposed, vectors - at / lanes);
    total = hn::Set(d, linear(at, count, hn::GetLane(total) - kRange) + kRange);
    at += count * lanes;
  }
  const std::int32_t running = hn::GetLane(total) - kRange;
  return at < vectors * lanes ? linear(at, vectors - at / lanes, running)
                              : running;
}
#endif  // HWY_TARGET == HWY_AVX3

// Prefetches a sum's words: from memory they arrive at one stream's
// rate unless fetched well ahead (a sum of 8 Mi small terms on a Zen 5 took
// 0.60 of the time with 16 KiB ahead), up to the start of the last cache
// line's worth. Arrays that fit in the caches are left to them.
class Ahead {
 public:
  Ahead(const Integer* values, std::size_t count)
      : words_(Words(values)),
        last_(2 * count - std::min(2 * count, kLine)),
        far_(count * sizeof(Integer) > StreamingThreshold()) {}

  // The lines of the `n` words from `from` (in the array) on, 16 KiB ahead.
  HWY_INLINE void Fetch(const std::int32_t* from, std::size_t n) const {
    if (far_) {
      const auto first = static_cast<std::size_t>(from - words_);
      for (std::size_t line = 0; line < n; line += kLine) {
        hwy::Prefetch(words_ + std::min(first + line + kAhead, last_));
      }
    }
  }

 private:
  static constexpr std::size_t kAhead = 16384 / sizeof(std::int32_t);
  static constexpr std::size_t kLine = 64 / sizeof(std::int32_t);
  const std::int32_t* words_;
  std::size_t last_;
  bool far_;
};

#if HWY_TARGET == HWY_AVX3
// The lanes of a vector of 32-bit words here.
constexpr int kLanes = 16;

// Sparse's bound on small terms: within half the range, a total leaves room
// for kBoundBlock vectors of terms within it, whatever the total.
constexpr std::int32_t kSparseBound =
    kRange / 2 / static_cast<std::int32_t>(kBoundBlock * kLanes);

// The sum of the lanes of v, wrapping, in every lane.
HWY_INLINE V Spread(V v) {
  __m512i sum = v.raw;
  sum = _mm512_add_epi32(sum, _mm512_shuffle_i64x2(sum, sum, 0x4E));
  sum = _mm512_add_epi32(sum, _mm512_shuffle_i64x2(sum, sum, 0xB1));
  sum = _mm512_add_epi32(sum, _mm512_shuffle_epi32(sum, _MM_PERM_BADC));
  return V{_mm512_add_epi32(sum, _mm512_shuffle_epi32(sum, _MM_PERM_CDAB))};
}

// The total, plus kRange in every lane, after the vector of terms `packed`
// (as LoadPacked gives them) from `total` (the same form), some of them
// beyond `bound`; `failed` says whether a step failed (and `failures` got
// it). The first failing step
// leaves 1, and so does each step just after it whose term is kRange (1 +
// kRange is beyond the range), as in a run of failing terms; the lanes after
// the last of them hold the partial sums from 1, exact as in Prefixed. The
// total that gives when the first failing step is the first term beyond
// the bound and no later step fails depends on the terms alone, so it is
// found off the chain of totals, which only tests that guess; otherwise the
// failing steps are found from the total, and Settle takes a second one.
template <typename Exact>
HWY_INLINE V SettleOne(std::size_t first, V packed, V total, V bound,
                       std::uint32_t& failures, Exact exact, bool& failed) {
  const __m512i top = _mm512_set1_epi32(2 * kRange);
  const __m512i last = _mm512_set1_epi32(kLanes - 1);
  const __m512i restart = _mm512_set1_epi32(1 + kRange);
  const __m512i limit = _mm512_set1_epi32(kRange);
  // The terms in order, from LoadPacked's pairs.
  const V x{_mm512_permutexvar_epi32(
      _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15),
      packed.raw)};
  const V sums = PrefixSums(D(), x);
  const unsigned limits = _mm512_cmpeq_epi32_mask(x.raw, limit);
  // The step after the last that a failing step at k makes fail, and the
  // total after the terms from there on, from 1.
  const auto from = [&](int k, __m512i& after) {
    const int next = std::countr_zero(~limits & (~0U << (k + 1)));
    const __m512i at =
        _mm512_permutexvar_epi32(_mm512_set1_epi32(next - 1), sums.raw);
    after = _mm512_add_epi32(_mm512_sub_epi32(sums.raw, at), restart);
    return _mm512_cmpgt_epu32_mask(after, top) & (~0U << next);
  };
  const int large = std::countr_zero(static_cast<unsigned>(
      _mm512_cmpgt_epi32_mask(hn::Abs(x).raw, bound.raw)));
  __m512i guess;
  const unsigned again = from(large, guess);
  const V shifted = hn::Add(total, sums);
  const unsigned beyond = _mm512_cmpgt_epu32_mask(shifted.raw, top);
  failed = beyond != 0;
  if ((beyond & ((2U << large) - 1)) == 1U << large && again == 0) [[likely]] {
    failures = 1;
    return V{_mm512_permutexvar_epi32(last, guess)};
  }
  if (beyond == 0) {
    return V{
        _mm512_add_epi32(total.raw, _mm512_permutexvar_epi32(last, sums.raw))};
  }
  failures = 1;
  __m512i after;
  if (from(std::countr_zero(beyond), after) == 0) {
    return V{_mm512_permutexvar_epi32(last, after)};
  }
  return Settle(first, shifted, failures, exact);
}

// The term in lane p of a vector as LoadPacked gives it.
constexpr int TermOfLane(int p) { return p / 2 + kLanes / 2 * (p % 2); }

// For each lane p, the lanes of the terms before the term in p, or (`after`)
// after it.
constexpr std::array<__mmask16, kLanes> TermsAround(bool after) {
  std::array<__mmask16, kLanes> masks{};
  for (int p = 0; p < kLanes; ++p) {
    for (int q = 0; q < kLanes; ++q) {
      if (after ? TermOfLane(q) > TermOfLane(p)
                : TermOfLane(q) < TermOfLane(p)) {
        masks[p] = static_cast<__mmask16>(masks[p] | 1U << q);
      }
    }
  }
  return masks;
}
constexpr auto kTermsBefore = TermsAround(false);
constexpr auto kTermsAfter = TermsAround(true);

// What Sparse did: the vectors it took, the total after them, whether a
// step failed, and whether it stopped after kBoundBlock vectors within the
// bound.
struct SparseRun {
  std::size_t taken;
  std::int32_t total;
  bool failed;
  bool clean;
};

// Adds terms after a bound block that missed its bound, `vectors` vectors
// of them from `here`, to `running`, while they look like small terms with
// a few failing steps: up to kBoundBlock vectors whose terms lie within
// kSparseBound go in at once, their sums kept in the lanes and added to the
// total only where a vector beyond that comes: one with a single term beyond
// it is settled here, any other by SettleOne. It
// stops before a vector beyond the bound in which no step fails (large
// terms, which Transposed takes), when the total is beyond half the range,
// and after kBoundBlock vectors within the bound (the bound blocks take
// the rest). Not inlined, so that the bound blocks' loop keeps its
// registers; the results come back by value, so that the caller's total
// and failures stay in its registers.
HWY_NOINLINE SparseRun Sparse(std::size_t vectors, const Integer* here,
                              std::int32_t running, Ahead ahead) {
  const std::int32_t* const w = Words(here);
  std::uint32_t failures = 0;
  const auto exact = [&](std::size_t from, std::size_t n, std::int32_t sum) {
    return SumLoop(here + from, n, sum, failures);
  };
  if ((running < 0 ? -running : running) > kRange / 2) {
    return {0, running, false, false};
  }
  const D d;
  const std::size_t lanes = WordLanes();
  const V bound = hn::Set(d, kSparseBound);
  V total = hn::Set(d, running + kRange);
  V sums = hn::Zero(d);
  // Vectors within the bound since the total was last known within half
  // the range.
  std::size_t small = 0;
  std::size_t k = 0;
  for (; k < vectors; ++k) {
    ahead.Fetch(w + 2 * k * lanes, 2 * lanes);
    const V x = LoadPacked(d, w + 2 * k * lanes);
    // The lanes of the terms beyond the bound.
    const auto large = static_cast<unsigned>(
        _mm512_cmpgt_epi32_mask(hn::Abs(x).raw, bound.raw));
    if (large == 0) [[likely]] {
      sums = hn::Add(sums, x);
      if (++small == kBoundBlock) {
        ++k;
        break;
      }
      continue;
    }
    if ((large & (large - 1)) == 0) {
      // One term beyond the bound, in lane p. The steps before it stay
      // within the range, as the small vectors' do; its own step fails
      // when the total before it, plus the term, lies beyond the range
      // (within 32 bits: both lie within it). If so the total goes on from
      // 1, the terms after it pending in the lanes as a small vector's.
      const int p = std::countr_zero(large);
      const V before =
          hn::Add(total, Spread(V{_mm512_mask_add_epi32(
                             sums.raw, kTermsBefore[p], sums.raw, x.raw)}));
      const std::int32_t step =
          hn::GetLane(before) - kRange +
          here[k * lanes + static_cast<std::size_t>(TermOfLane(p))].value();
      if (WithinLimit(step, kRange)) {
        break;
      }
      failures = 1;
      total = hn::Set(d, 1 + kRange);
      sums = V{_mm512_maskz_mov_epi32(kTermsAfter[p], x.raw)};
      small = 1;
      continue;
    }
    // Within the bound, so the wrapped lanes add up to the exact sum.
    total = hn::Add(total, Spread(sums));
    sums = hn::Zero(d);
    bool failed = false;
    const V next =
        SettleOne(k * lanes, x, total, bound, failures, exact, failed);
    if (!failed) {
      break;
    }
    total = next;
    const std::int32_t now = hn::GetLane(total) - kRange;
    if ((now < 0 ? -now : now) > kRange / 2) {
      ++k;
      break;
    }
    small = 0;
  }
  total = hn::Add(total, Spread(sums));
  return {k, hn::GetLane(total) - kRange, failures != 0, small == kBoundBlock};
}
#endif  // HWY_TARGET == HWY_AVX3

// Whether a block whose terms are at most `largest` in size, `count` of them,
// or whose sizes sum to `sizes`, keeps every partial sum from `total` within
// the range.
constexpr bool Bounded(std::int32_t total, std::uint64_t sizes) {
  return sizes <=
         static_cast<std::uint64_t>(kRange - (total < 0 ? -total : total));
}

// The size each of `products` products may have for every partial sum from
// `total` to stay within the range: the room left shared among them, and at
// most the narrow limit, beyond which a product fails.
constexpr std::int64_t ProductBound(std::int32_t total, std::size_t products) {
  return std::min<std::int64_t>((kRange - (total < 0 ? -total : total)) /
                                    static_cast<std::int64_t>(products),
                                kNarrowLimit);
}

#if HWY_TARGET != HWY_AVX3
// Adds `vectors` vectors of terms, their words from `w`, to `total`: small
// terms after a block that missed its bound, so a few large ones among them
// or a total near a limit. From each vector on, up to kBoundBlock vectors
// whose terms lie within the room left shared among kBoundBlock vectors of
// terms go in at once, and the first with a term beyond that runs the
// scalar steps, `Exact(at, count, total)`; once the total is near a limit,
// the prefix test, `Linear(at, count, total)`, takes the rest. Not inlined,
// so that the bound blocks' loop keeps its registers.
template <typename Exact, typename Linear>
HWY_NOINLINE std::int32_t Scattered(std::size_t vectors, const std::int32_t* w,
                                    std::int32_t total, const Ahead& ahead,
                                    Exact exact, Linear linear) {
  const D d;
  const hn::RebindToUnsigned<D> du;
  const std::size_t lanes = WordLanes();
  for (std::size_t k = 0; k < vectors;) {
    const auto room =
        static_cast<std::uint32_t>(kRange - (total < 0 ? -total : total));
    if (room < static_cast<std::uint32_t>(kRange / 2)) {
      return linear(k * lanes, vectors - k, total);
    }
    const std::size_t n = std::min(kBoundBlock, vectors - k);
    const V bound =
        hn::Set(d, static_cast<std::int32_t>(room / (kBoundBlock * lanes)));
    V sums = hn::Zero(d);
    std::size_t j = 0;
    for (; j < n; ++j) {
      ahead.Fetch(w + 2 * (k + j) * lanes, 2 * lanes);
      const V x = LoadPacked(d, w + 2 * (k + j) * lanes);
      if (!hn::AllFalse(d, hn::Gt(hn::Abs(x), bound))) {
        break;
      }
      sums = hn::Add(sums, x);
    }
    // Within the bound, so the wrapped lanes add up to the exact sum.
    total = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(total) +
        hn::GetLane(hn::SumOfLanes(du, hn::BitCast(du, sums))));
    k += j;
    if (j < n) {
      total = exact(k * lanes, lanes, total);
      ++k;
    }
  }
  return total;
}
#endif

// The bound test on the last `vectors` vectors of terms from w, fewer than a
// block: whether |total| plus their largest size times their count stays
// within the range; if so, `total` becomes the total after them. A first
// vector too large for it ends the test there, as the probe ends a block's.
// Not inlined, so that the bound blocks' loop keeps its registers.
HWY_NOINLINE bool ShortBlockPasses(const std::int32_t* w, std::size_t vectors,
                                   std::int32_t& total) {
  const D d;
  const hn::RebindToUnsigned<D> du;
  const std::size_t lanes = WordLanes();
  if (vectors == 0) {
    return false;
  }
  const V first = LoadPacked(d, w);
  auto sums = hn::BitCast(du, first);
  auto largest = hn::BitCast(du, hn::Abs(first));
  if (!Bounded(total,
               hn::GetLane(hn::MaxOfLanes(du, largest)) * vectors * lanes)) {
    return false;
  }
  for (std::size_t k = 1; k < vectors; ++k) {
    const V x = LoadPacked(d, w + 2 * k * lanes);
    sums = hn::Add(sums, hn::BitCast(du, x));
    largest = hn::Max(largest, hn::BitCast(du, hn::Abs(x)));
  }
  const std::uint64_t size = hn::GetLane(hn::MaxOfLanes(du, largest));
  if (!Bounded(total, size * vectors * lanes)) {
    return false;
  }
  total = static_cast<std::int32_t>(static_cast<std::uint32_t>(total) +
                                    hn::GetLane(hn::SumOfLanes(du, sums)));
  return true;
}

std::int32_t Sum(const Integer* values, std::size_t count, bool& failed) {
  const D d;
  const hn::RebindToUnsigned<D> du;
  const std::size_t lanes = WordLanes();
  const std::size_t block = kBoundBlock * lanes;
  const std::int32_t* const words = Words(values);
  std::uint32_t failures = 0;
  std::int32_t total = 0;
  std::size_t at = 0;
  // Whether the next bound block first tries its first vector of terms
  // alone: at the start, and after the prefix test, nothing says the terms
  // are small, and a vector too large for the block saves the block's try.
  bool probe = true;
  // Whether the blocks to come passed the probe but missed their bound.
  bool scattered = false;
  const Ahead ahead(values, count);
  while (count - at >= lanes) {
    const Integer* const here = values + at;
    const std::int32_t* const w = words + 2 * at;
    std::size_t vectors = std::min(kBoundBlock, (count - at) / lanes);
    if (vectors == kBoundBlock && probe) {
      probe = false;
      const std::uint64_t size = hn::GetLane(
          hn::MaxOfLanes(du, hn::BitCast(du, hn::Abs(LoadPacked(d, w)))));
      if (!Bounded(total, size * block)) {
        vectors = std::min(kBoundBlock * (kSkipAfterFailure + 1),
                           (count - at) / lanes);
      }
    }
    if (vectors == kBoundBlock) {
      // Two vectors of words hold a vector of terms; two chains of each.
      auto sums = hn::Zero(du);
      auto largest = hn::Zero(du);
      auto sums1 = hn::Zero(du);
      auto largest1 = hn::Zero(du);
      ahead.Fetch(w, 2 * block);
      for (std::size_t k = 0; k < kBoundBlock; k += 2) {
        const V x = LoadPacked(d, w + 2 * k * lanes);
        const V y = LoadPacked(d, w + 2 * (k + 1) * lanes);
        sums = hn::Add(sums, hn::BitCast(du, x));
        largest = hn::Max(largest, hn::BitCast(du, hn::Abs(x)));
        sums1 = hn::Add(sums1, hn::BitCast(du, y));
        largest1 = hn::Max(largest1, hn::BitCast(du, hn::Abs(y)));
      }
      sums = hn::Add(sums, sums1);
      const std::uint64_t size =
          hn::GetLane(hn::MaxOfLanes(du, hn::Max(largest, largest1)));
      if (Bounded(total, size * block)) [[likely]] {
        // The block's sum is within the range, so its wrapped lanes add up
        // to it exactly.
        total =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(total) +
                                      hn::GetLane(hn::SumOfLanes(du, sums)));
        at += block;
        continue;
      }
      vectors =
          std::min(kBoundBlock * (kSkipAfterFailure + 1), (count - at) / lanes);
      scattered = true;
    } else if (vectors < kBoundBlock && ShortBlockPasses(w, vectors, total)) {
      at += vectors * lanes;
      break;
    }
    const auto exact = [&](std::size_t from, std::size_t n,
                           std::int32_t running) {
      return SumLoop(here + from, n, running, failures);
    };
    const auto linear = [&](std::size_t first, std::size_t n,
                            std::int32_t running) {
      return Prefixed(
          n, running, failures,
          [&](std::size_t from) {
            ahead.Fetch(w + 2 * (first + from), 2 * lanes);
            return hn::ConcatEven(d,
                                  hn::LoadU(d, w + 2 * (first + from) + lanes),
                                  hn::LoadU(d, w + 2 * (first + from)));
          },
          [&](std::size_t from, std::size_t steps, std::int32_t sum) {
            return exact(first + from, steps, sum);
          });
    };
#if HWY_TARGET == HWY_AVX3
    if (scattered && (total < 0 ? -total : total) <= kRange / 2) {
      scattered = false;
      const SparseRun run = Sparse((count - at) / lanes, here, total, ahead);
      if (run.taken != 0) {
        total = run.total;
        failures |= run.failed ? 1U : 0U;
        at += run.taken * lanes;
        probe = !run.clean;
        continue;
      }
    }
    total = Transposed(
        vectors, total,
        [&](std::size_t from, V(&a)[kTransposed]) {
          ahead.Fetch(w + 2 * from, 2 * kTransposed * lanes);
          for (std::size_t c = 0; c < kTransposed; ++c) {
            a[c] = LoadPacked(d, w + 2 * (from + c * lanes));
          }
          return true;
        },
        linear);
#else
    total = scattered ? Scattered(vectors, w, total, ahead, exact, linear)
                      : linear(0, vectors, total);
#endif
    at += vectors * lanes;
    probe = true;
    scattered = false;
  }
  total = SumLoop(values + at, count - at, total, failures);
  failed = failed || failures != 0;
  return total;
}
// The products of the values of two vectors of words, each checked as
// operator* checks it (a failing one is 1), in 64-bit lanes; `failures` gets
// the lanes where one failed.
HWY_INLINE hn::Vec<DW> Products(V a, V b, hn::Mask<DW>& failures) {
  const DW dw;
  const auto product = hn::MulEven(a, b);
  const auto fails = Beyond(dw, product, kNarrowLimit);
  failures = hn::Or(failures, fails);
  return hn::IfThenElse(fails, hn::Set(dw, 1), product);
}

#if HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_SSE4
// Where masks are vectors and a 64-bit maximum is a compare and a blend, the
// bound test below, on maxima, takes twice the time of 1.2.0's AVX2 kernel on
// small factors. Here a block first takes the bound on the products as they
// are, five operations a vector, which a failing product exceeds too. After
// one fails it, a window of blocks takes it on the checked products, with
// masks ORed. A window that ends on a block which passes with no failing
// product ends the run, and the next one is half as long; one that ends on
// any other block goes on for another window, each twice as long as the
// last, up to kCarefulBlocks: failing products in runs cost a few such
// blocks each, scattered ones few fast tries.
constexpr std::size_t kCarefulBlocks = 32;

// Whether every product of the values of the 2 kVectors vectors of words
// from lw and rw (with kChecked, each failing one taken as 1 and ORed into
// `failures`) lies within `bound` of zero; their sum in `sum`.
template <std::size_t kVectors, bool kChecked>
HWY_INLINE bool Within(const std::int32_t* lw, const std::int32_t* rw,
                       std::int64_t bound, hn::Vec<DW>& sum,
                       hn::Mask<DW>& failures) {
  const D d;
  const DW dw;
  const std::size_t lanes = WordLanes();
  constexpr std::int64_t kFlip = std::numeric_limits<std::int64_t>::min();
  const auto room = hn::Set(dw, kFlip + bound);
  const auto top = hn::Set(dw, kFlip + 2 * bound);
  const auto narrow = hn::Set(dw, kFlip + kNarrowLimit);
  // Within the narrow limit as the compare takes it, which g++ otherwise
  // builds from the opposite one and a negation.
  const auto narrow_end =
      hn::Set(dw, kFlip + 2 * std::int64_t{kNarrowLimit} + 1);
  // A few chains of each, so that no dependent step runs through the block:
  // four, or two where three accumulators a chain would spill.
  constexpr std::size_t kChains = kChecked ? 2 : 4;
  static_assert(2 * kVectors % kChains == 0);
  hn::Vec<DW> sums[kChains];
  hn::Mask<DW> beyond[kChains];
  hn::Mask<DW> kept[kChains];
  for (std::size_t j = 0; j < kChains; ++j) {
    sums[j] = hn::Zero(dw);
    beyond[j] = hn::FirstN(dw, 0);
    kept[j] = hn::FirstN(dw, hn::Lanes(dw));
  }
  for (std::size_t k = 0; k < 2 * kVectors; k += kChains) {
    for (std::size_t j = 0; j < kChains; ++j) {
      auto p = hn::MulEven(hn::LoadU(d, lw + (k + j) * lanes),
                           hn::LoadU(d, rw + (k + j) * lanes));
      if constexpr (kChecked) {
        const auto in = hn::Lt(hn::Add(p, narrow), narrow_end);
        kept[j] = hn::And(kept[j], in);
        p = hn::IfThenElse(in, p, hn::Set(dw, 1));
      }
      beyond[j] = hn::Or(beyond[j], hn::Gt(hn::Add(p, room), top));
      sums[j] = hn::Add(sums[j], p);
    }
  }
  for (std::size_t j = 1; j < kChains; ++j) {
    sums[0] = hn::Add(sums[0], sums[j]);
    beyond[0] = hn::Or(beyond[0], beyond[j]);
    kept[0] = hn::And(kept[0], kept[j]);
  }
  if constexpr (kChecked) {
    failures = hn::Or(failures, hn::Not(kept[0]));
  }
  sum = sums[0];
  return hn::AllFalse(dw, beyond[0]);
}
#endif

#if HWY_TARGET == HWY_AVX3
// The checked bound block (CheckedProducts) takes five operations a vector
// of words and a count of its mask; this test, tried first, four: whether
// each of the kBoundBlock * lanes products from lw and rw, exact in 64 bits,
// lies within `bound` of zero, lane by lane. With `bound` at most room /
// block (below the narrow limit) none fails and no partial sum from a total
// with that room leaves the range, so `sum` gets the block's sum, exact.
HWY_INLINE bool SmallProducts(const std::int32_t* lw, const std::int32_t* rw,
                              std::int64_t bound, std::int32_t& sum) {
  const D d;
  const DW dw;
  const std::size_t lanes = WordLanes();
  auto sums = hn::Zero(dw);
  auto sums1 = hn::Zero(dw);
  auto sizes = hn::Zero(dw);
  auto sizes1 = hn::Zero(dw);
  for (std::size_t k = 0; k < 2 * kBoundBlock; k += 2) {
    const auto p =
        hn::MulEven(hn::LoadU(d, lw + k * lanes), hn::LoadU(d, rw + k * lanes));
    const auto p1 = hn::MulEven(hn::LoadU(d, lw + (k + 1) * lanes),
                                hn::LoadU(d, rw + (k + 1) * lanes));
    sizes = hn::Max(sizes, hn::Abs(p));
    sizes1 = hn::Max(sizes1, hn::Abs(p1));
    sums = hn::Add(sums, p);
    sums1 = hn::Add(sums1, p1);
    // The sums computed here, in two chains: g++ otherwise moves them past
    // the test and keeps every product live, spilling.
    asm("" : "+v"(sums.raw), "+v"(sums1.raw));
  }
  if (!hn::AllFalse(dw, hn::Gt(hn::Max(sizes, sizes1), hn::Set(dw, bound)))) {
    return false;
  }
  sum = static_cast<std::int32_t>(
      hn::GetLane(hn::SumOfLanes(dw, hn::Add(sums, sums1))));
  return true;
}
#endif

#if HWY_TARGET == HWY_AVX3
// The checked bound block: whether every product from lw and rw, a failing
// one (beyond the narrow limit) taken as 1, lies within `bound` of zero; if
// so, `sum` gets their sum. The lanes where a product failed go into
// `failing` (every lane, if any failed). The sizes and the sum of the kept
// products are taken under their mask, and the kept ones counted from it on
// the scalar side, so that each failing one adds its 1 at the end: five
// operations a vector of words, where the portable form below takes eight.
HWY_INLINE bool CheckedProducts(const std::int32_t* lw, const std::int32_t* rw,
                                std::int64_t bound, std::int32_t& sum,
                                hn::Mask<DW>& failing) {
  const D d;
  const std::size_t lanes = WordLanes();
  const __m512i narrow = _mm512_set1_epi64(kNarrowLimit);
  __m512i sums[2] = {_mm512_setzero_si512(), _mm512_setzero_si512()};
  __m512i sizes[2] = {_mm512_setzero_si512(), _mm512_setzero_si512()};
  unsigned kept = 0;
  for (std::size_t k = 0; k < 2 * kBoundBlock; k += 2) {
    for (std::size_t j = 0; j < 2; ++j) {
      const __m512i p =
          _mm512_mul_epi32(hn::LoadU(d, lw + (k + j) * lanes).raw,
                           hn::LoadU(d, rw + (k + j) * lanes).raw);
      const __m512i size = _mm512_abs_epi64(p);
      const __mmask8 in = _mm512_cmple_epu64_mask(size, narrow);
      kept += static_cast<unsigned>(__builtin_popcount(_cvtmask8_u32(in)));
      sizes[j] = _mm512_mask_max_epu64(sizes[j], in, sizes[j], size);
      sums[j] = _mm512_mask_add_epi64(sums[j], in, sums[j], p);
    }
  }
  const auto products = static_cast<unsigned>(kBoundBlock * lanes);
  failing = hn::Mask<DW>{static_cast<__mmask8>(kept == products ? 0 : 0xFF)};
  // A failing product's 1 is within a bound of at least 1.
  if (_mm512_cmpgt_epi64_mask(_mm512_max_epi64(sizes[0], sizes[1]),
                              _mm512_set1_epi64(bound)) != 0 ||
      (kept != products && bound < 1)) {
    return false;
  }
  sum = static_cast<std::int32_t>(
      _mm512_reduce_add_epi64(_mm512_add_epi64(sums[0], sums[1])) +
      (products - kept));
  return true;
}
#endif

#if HWY_TARGET == HWY_AVX3
// The bound blocks from `at` on that pass SmallProducts, their sums added to
// `total`; returns where they end, and whether the last block tried passed.
// Not inlined, so that Dot's other paths keep their code.
HWY_NOINLINE std::size_t SmallBlocks(const Integer* left, const Integer* right,
                                     std::size_t count, std::size_t at,
                                     std::int32_t& total, bool& passed) {
  const std::size_t block = kBoundBlock * hn::Lanes(D());
  while (count - at >= block) {
    std::int32_t sum = 0;
    passed = SmallProducts(Words(left + at), Words(right + at),
                           ProductBound(total, block), sum);
    if (!passed) {
      break;
    }
    total += sum;
    at += block;
  }
  return at;
}
#endif

// The bound test on the products of the last `vectors` vectors of terms
// from lw and rw, fewer than a block: whether each lies within the room left
// shared among them and within the narrow limit, so that none fails and no
// partial sum leaves the range; if so, `total` becomes the total after
// them. A first vector of words beyond it ends the test there. (A failing
// product fails it too, and the tail takes the checked paths: checking each
// product here took up to 1.8 times as long on small ones.) Not inlined, as
// ShortBlockPasses.
HWY_NOINLINE bool ShortProductsPass(const std::int32_t* lw,
                                    const std::int32_t* rw, std::size_t vectors,
                                    std::int32_t& total) {
  const D d;
  const DW dw;
  const std::size_t lanes = WordLanes();
  if (vectors == 0) {
    return false;
  }
  const std::int64_t bound = ProductBound(total, vectors * lanes);
  auto sums = hn::MulEven(hn::LoadU(d, lw), hn::LoadU(d, rw));
  if (!hn::AllFalse(dw, Beyond(dw, sums, bound))) {
    return false;
  }
  auto beyond = hn::FirstN(dw, 0);
  for (std::size_t k = 1; k < 2 * vectors; ++k) {
    const auto p =
        hn::MulEven(hn::LoadU(d, lw + k * lanes), hn::LoadU(d, rw + k * lanes));
    beyond = hn::Or(beyond, Beyond(dw, p, bound));
    sums = hn::Add(sums, p);
  }
  if (!hn::AllFalse(dw, beyond)) {
    return false;
  }
  total += static_cast<std::int32_t>(hn::GetLane(hn::SumOfLanes(dw, sums)));
  return true;
}

std::int32_t Dot(const Integer* left, const Integer* right, std::size_t count,
                 bool& failed) {
  const D d;
  const DW dw;
  // Not WordLanes: with it g++'s code took 1.15 to 1.45 times as long on
  // large products from the last-level cache (1 Mi Integers, on a Zen 5),
  // for 0.96 to 0.98 in the first-level one.
  const std::size_t lanes = hn::Lanes(d);
  const std::size_t block = kBoundBlock * lanes;
  auto product_failures = hn::FirstN(dw, 0);
  std::uint32_t failures = 0;
  std::int32_t total = 0;
  std::size_t at = 0;
#if HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_SSE4
  std::size_t careful = 0;
  std::size_t window = 1;
  // The probe below, taken where `probe` is set (at the start and after
  // the prefix test): with it at the top of the loop, g++'s code took 1.7
  // times as long on small factors from memory (8 Mi).
  const auto straight = [&] {
    if (count - at < block) {
      return false;
    }
    const std::int32_t* const lw = Words(left + at);
    const std::int32_t* const rw = Words(right + at);
    const auto p = hn::MulEven(hn::LoadU(d, lw), hn::LoadU(d, rw));
    const std::int64_t bound = ProductBound(total, block);
    return !hn::AllFalse(
        dw, hn::AndNot(Beyond(dw, p, kNarrowLimit), Beyond(dw, p, bound)));
  };
  bool probe = straight();
#else
  bool probe = true;
#endif
#if HWY_TARGET == HWY_AVX3
  // SmallProducts is tried once `clean` checked bound blocks in a row have
  // passed with no failing product, `wait` of them: 1 at first and after a
  // run of blocks that passed it, twice as many (up to kSkipAfterFailure)
  // after it fails at once. Failing products, which it never passes, then
  // cost it few tries.
  std::size_t wait = 1;
  std::size_t clean = 0;
#endif
  while (count - at >= lanes) {
    const Integer* const l = left + at;
    const Integer* const r = right + at;
    const std::int32_t* const lw = Words(l);
    const std::int32_t* const rw = Words(r);
    std::size_t vectors =
        count - at >= block ? kBoundBlock : (count - at) / lanes;
    if (vectors < kBoundBlock && ShortProductsPass(lw, rw, vectors, total)) {
      at += vectors * lanes;
      break;
    }
    if (vectors == kBoundBlock && probe) {
      // As Sum's probe, on the checked products of the first vector of words.
      probe = false;
#if HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_SSE4
      vectors =
          std::min(kBoundBlock * (kSkipAfterFailure + 1), (count - at) / lanes);
    }
#else
      const auto p = hn::MulEven(hn::LoadU(d, lw), hn::LoadU(d, rw));
      const std::int64_t bound = ProductBound(total, block);
      if (!hn::AllFalse(dw, hn::AndNot(Beyond(dw, p, kNarrowLimit),
                                       Beyond(dw, p, bound)))) {
        vectors = std::min(kBoundBlock * (kSkipAfterFailure + 1),
                           (count - at) / lanes);
      }
    }
#endif
    if (vectors == kBoundBlock) {
      // Every checked product (a failing one is 1, in the same pass) within
      // room / block of zero: no partial sum leaves the range. Both tests as
      // Beyond's, on maxima of the products shifted by their limits, compared
      // once a block.
      const std::int64_t bound = ProductBound(total, block);
#if HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_SSE4
      hn::Vec<DW> sum;
      if (careful == 0) {
        // Two blocks at a time where there are two, each product within
        // half the bound (at most the narrow limit: none fails).
        const bool two = count - at >= 2 * block;
        if (two ? Within<2 * kBoundBlock, false>(lw, rw, bound / 2, sum,
                                                 product_failures)
                : Within<kBoundBlock, false>(lw, rw, bound, sum,
                                             product_failures)) [[likely]] {
          total +=
              static_cast<std::int32_t>(hn::GetLane(hn::SumOfLanes(dw, sum)));
          at += two ? 2 * block : block;
          continue;
        }
        careful = window;
      }
      auto failing = hn::FirstN(dw, 0);
      const bool passed =
          Within<kBoundBlock, true>(lw, rw, bound, sum, failing);
      product_failures = hn::Or(product_failures, failing);
      if (--careful == 0) {
        if (passed && hn::AllFalse(dw, failing)) {
          window = std::max<std::size_t>(window / 2, 1);
        } else {
          careful = window;
          window = std::min(2 * window, kCarefulBlocks);
        }
      }
      if (passed) {
        total +=
            static_cast<std::int32_t>(hn::GetLane(hn::SumOfLanes(dw, sum)));
        at += block;
        continue;
      }
#else
#if HWY_TARGET == HWY_AVX3
      if (clean >= wait) {
        bool passed = true;
        const std::size_t next =
            SmallBlocks(left, right, count, at, total, passed);
        if (!passed) {
          clean = 0;
          wait = next != at ? 1 : std::min(2 * wait, kSkipAfterFailure);
        }
        if (next != at) {
          at = next;
          continue;
        }
      }
      std::int32_t sum = 0;
      auto failing = hn::FirstN(dw, 0);
      const bool passes = CheckedProducts(lw, rw, bound, sum, failing);
      product_failures = hn::Or(product_failures, failing);
      if (passes) [[likely]] {
        total += sum;
        at += block;
        clean = hn::AllFalse(dw, failing) ? clean + 1 : 0;
        continue;
      }
#else
      constexpr std::int64_t kFlip = std::numeric_limits<std::int64_t>::min();
      const auto narrow = hn::Set(dw, kFlip + kNarrowLimit);
      const auto narrow_top =
          hn::Set(dw, kFlip + 2 * std::int64_t{kNarrowLimit});
      const auto room = hn::Set(dw, kFlip + bound);
      auto sums = hn::Zero(dw);
      auto sums1 = hn::Zero(dw);
      auto fails = hn::Set(dw, kFlip);
      auto sizes = hn::Set(dw, kFlip);
      const auto step = [&](std::size_t k, hn::Vec<DW>& into) {
        const auto p = hn::MulEven(hn::LoadU(d, lw + k * lanes),
                                   hn::LoadU(d, rw + k * lanes));
        const auto shifted = hn::Add(p, narrow);
        fails = hn::Max(fails, shifted);
        const auto kept =
            hn::IfThenElse(hn::Gt(shifted, narrow_top), hn::Set(dw, 1), p);
        sizes = hn::Max(sizes, hn::Add(kept, room));
        into = hn::Add(into, kept);
      };
      for (std::size_t k = 0; k < 2 * kBoundBlock; k += 2) {
        step(k, sums);
        step(k + 1, sums1);
      }
      product_failures = hn::Or(product_failures, hn::Gt(fails, narrow_top));
      if (hn::AllFalse(dw, hn::Gt(sizes, hn::Set(dw, kFlip + 2 * bound))))
          [[likely]] {
        total += static_cast<std::int32_t>(
            hn::GetLane(hn::SumOfLanes(dw, hn::Add(sums, sums1))));
        at += block;
        continue;
      }
#endif
#endif
      vectors =
          std::min(kBoundBlock * (kSkipAfterFailure + 1), (count - at) / lanes);
    }
    const auto products = [&](std::size_t from) {
      return Products(hn::LoadU(d, lw + 2 * from), hn::LoadU(d, rw + 2 * from),
                      product_failures);
    };
    const auto exact = [&](std::size_t from, std::size_t n,
                           std::int32_t running) {
      return DotLoop(l + from, r + from, n, running, failures);
    };
    // Each product's low half: every product is within the narrow limit
    // now, so that is the product.
    const auto linear = [&](std::size_t first, std::size_t n,
                            std::int32_t running) {
      return Prefixed(
          n, running, failures,
          [&](std::size_t from) {
            const auto low = hn::BitCast(d, products(first + from));
            const auto high =
                hn::BitCast(d, products(first + from + lanes / 2));
            if constexpr (kLittleEndian) {
              return hn::ConcatEven(d, high, low);
            } else {
              return hn::ConcatOdd(d, high, low);
            }
          },
          [&](std::size_t from, std::size_t steps, std::int32_t sum) {
            return exact(first + from, steps, sum);
          });
    };
#if HWY_TARGET == HWY_AVX3
    const hn::RebindToUnsigned<DW> du64;
    total = Transposed(
        vectors, total,
        // The products as they are, and whether none of them fails: one
        // unsigned maximum of each shifted by the narrow limit, in place of
        // a test and a select each.
        [&](std::size_t from, V(&a)[kTransposed]) {
          const auto narrow = hn::Set(du64, std::uint64_t{kNarrowLimit});
          auto widest = hn::Zero(du64);
          const auto product = [&](std::size_t k) {
            const auto p = hn::BitCast(
                du64, hn::MulEven(hn::LoadU(d, lw + 2 * from + k * lanes),
                                  hn::LoadU(d, rw + 2 * from + k * lanes)));
            widest = hn::Max(widest, hn::Add(p, narrow));
            return p;
          };
          for (std::size_t c = 0; c < kTransposed; ++c) {
            const auto low = product(2 * c);
            const auto high = product(2 * c + 1);
            a[c] = hn::OddEven(hn::BitCast(d, hn::ShiftLeft<32>(high)),
                               hn::BitCast(d, low));
          }
          return hn::AllFalse(du64, hn::Gt(widest, hn::Add(narrow, narrow)));
        },
        linear);
#else
    total = linear(0, vectors, total);
#endif
    at += vectors * lanes;
#if HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_SSE4
    probe = straight();
#else
    probe = true;
#endif
#if HWY_TARGET == HWY_AVX3
    clean = 0;
#endif
  }
  total = DotLoop(left + at, right + at, count - at, total, failures);
  failed = failed || failures != 0 || !hn::AllFalse(dw, product_failures);
  return total;
}

}  // namespace

// This target's set, made on first use (a scalable vector's lanes are known
// at run time only).
const Kernels* Here() {
  static const Kernels kernels = {
      hwy::TargetName(HWY_TARGET),
      hn::Lanes(D()),
      Elementwise<Additive<false>>,
      Elementwise<Additive<true>>,
      Elementwise<Multiplicative>,
      Divide<false>,
      Divide<true>,
      Sum,
      Dot,
  };
  return &kernels;
}
#else
const Kernels* Here() { return &Portable(); }
#endif

}  // namespace checked::detail::bulk::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace checked::detail::bulk {

HWY_EXPORT(Here);

const Kernels& HighwayChosen() noexcept {
  static const Kernels& chosen = *HWY_DYNAMIC_DISPATCH(Here)();
  return chosen;
}

Sets HighwaySetsForTest() {
  Sets sets;
  const std::int64_t supported = hwy::SupportedTargets();
  for (std::int64_t targets = HWY_TARGETS; targets != 0;
       targets &= targets - 1) {
    const std::int64_t target = targets & -targets;
    if ((supported & target) == 0) {
      sets.cannot_run.emplace_back(hwy::TargetName(target));
      continue;
    }
    hwy::SetSupportedTargetsForTest(target);
    hwy::GetChosenTarget().Update(hwy::SupportedTargets());
    if (const Kernels* const set = HWY_DYNAMIC_DISPATCH(Here)();
        set != &Portable()) {
      sets.run.push_back(set);
    }
  }
  hwy::SetSupportedTargetsForTest(0);
  hwy::GetChosenTarget().Update(hwy::SupportedTargets());
  return sets;
}

}  // namespace checked::detail::bulk
#endif  // HWY_ONCE
