// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

// The AVX2 kernels. Target attributes, not a compiler flag, enable AVX2 here,
// function by function, so that nothing else in the library (no inline
// function of a header it includes) is ever built for it; bulk.cpp runs them
// only where the processor has it.
//
// An Integer is 8 bytes: its value, then 4 unused bytes, which its
// constructors fill and so are never indeterminate; a kernel loads whole
// vectors and ignores what the unused bytes hold. Stores write whole vectors,
// the unused bytes of the outputs included. Two arrangements of lanes:
//
//   packed  8 Integers p[0..7] in one vector of eight 32-bit values, p[0..3]
//           in the even lanes and p[4..7] in the odd ones: the even lanes of
//           a load at p[0], the odd lanes of one 4 bytes before p[4].
//   wide    4 Integers in four 64-bit lanes, each value in the low half and
//           the unused bytes in the high one, as vpmuldq takes its operands.

#include "bulk_kernels.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace checked::detail::bulk {

namespace {

// The value field of p[0], and the 4 bytes before it, as `int`s.
inline const int* IntsAt(const Integer* p) noexcept {
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast)
  return reinterpret_cast<const int*>(p);
}

inline int* IntsAt(Integer* p) noexcept { return ValueOf(p); }

inline const int* IntsBefore(const Integer* p) noexcept {
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast)
  return reinterpret_cast<const int*>(reinterpret_cast<const char*>(p) -
                                      sizeof(int));
}

inline int* IntsBefore(Integer* p) noexcept {
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast)
  return reinterpret_cast<int*>(reinterpret_cast<char*>(p) - sizeof(int));
}

[[gnu::target("avx2"), gnu::always_inline]] inline void Store(int* where,
                                                              __m256i v) {
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast)
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(where), v);
}

[[gnu::target("avx2"), gnu::always_inline]] inline __m256i EvenLanes() {
  return _mm256_setr_epi32(-1, 0, -1, 0, -1, 0, -1, 0);
}

[[gnu::target("avx2"), gnu::always_inline]] inline __m256i Load(
    const int* where) {
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast)
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(where));
}

// The slower paths of the reductions (where terms fail now and then) run
// slower than memory, and there the hardware prefetcher falls behind them;
// they ask for the line kAhead bytes on, once per 8 Integers. The address is
// formed as a number: it may lie past the array, which a prefetch may touch
// but pointer arithmetic may not.
constexpr std::uintptr_t kAhead = 2048;

[[gnu::target("avx2"), gnu::always_inline]] inline void Prefetch(
    const Integer* p) {
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast,performance-no-int-to-ptr)
  _mm_prefetch(reinterpret_cast<const char*>(
                   reinterpret_cast<std::uintptr_t>(p) + kAhead),
               _MM_HINT_T0);
}

// p[0..7]; both loads lie within p[0..7].
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i LoadPacked(
    const Integer* p) {
  return _mm256_blend_epi32(Load(IntsAt(p)), Load(IntsBefore(p + 4)), 0xAA);
}

[[gnu::target("avx2"), gnu::always_inline]] inline __m256i LoadWide(
    const Integer* p) {
  return Load(IntsAt(p));
}

// How the element-wise kernels store p[0..7] from a packed vector, or
// p[0..3] from a wide one: Cached, through the caches, or Streamed, past
// them, for an output too large to stay in them (see Elementwise). Cached
// stores a packed vector whole at p[0] and again 4 bytes before p[4], both
// within p[0..7]. A streaming store needs a 32-byte boundary, so Streamed
// stores a packed vector as two wide ones: p[0..3] in its even lanes, then
// p[4..7], its odd lanes moved down one.
struct Cached {
  [[gnu::target("avx2"), gnu::always_inline]] static void Packed(Integer* p,
                                                                 __m256i v) {
    Store(IntsAt(p), v);
    Store(IntsBefore(p + 4), v);
  }
  [[gnu::target("avx2"), gnu::always_inline]] static void Wide(Integer* p,
                                                               __m256i v) {
    Store(IntsAt(p), v);
  }
};

struct Streamed {
  [[gnu::target("avx2"), gnu::always_inline]] static void Packed(Integer* p,
                                                                 __m256i v) {
    Wide(p, v);
    Wide(p + 4, _mm256_srli_si256(v, 4));
  }
  [[gnu::target("avx2"), gnu::always_inline]] static void Wide(Integer* p,
                                                               __m256i v) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast)
    _mm256_stream_si256(reinterpret_cast<__m256i*>(p), v);
  }
};

[[gnu::target("avx2"), gnu::always_inline]] inline bool Any(__m256i mask) {
  return _mm256_testz_si256(mask, mask) == 0;
}

// 32-bit lanes beyond -limit..limit (all ones) or within it (0). Every value
// tested here is at most 2,000,000,000 in size, so its magnitude fits.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i Beyond(
    __m256i v, std::int32_t limit) {
  return _mm256_cmpgt_epi32(_mm256_abs_epi32(v), _mm256_set1_epi32(limit));
}

// 64-bit lanes beyond -limit..limit, for 0 <= limit < 2^62: v + limit, read
// as unsigned, exceeds 2 * limit; the unsigned compare is a signed one with
// the top bit flipped, and adding 2^63 flips it.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i Beyond64(
    __m256i v, std::int64_t limit) {
  constexpr std::int64_t kFlip = std::numeric_limits<std::int64_t>::min();
  return _mm256_cmpgt_epi64(
      _mm256_add_epi64(v, _mm256_set1_epi64x(kFlip + limit)),
      _mm256_set1_epi64x(kFlip + 2 * limit));
}

// The complement of Beyond64, by the same arithmetic: v + limit, read as
// unsigned, is at most 2 * limit. Where the limit is a constant, g++ builds
// Beyond64 from this compare and one more that negates it.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i Within64(
    __m256i v, std::int64_t limit) {
  constexpr std::int64_t kFlip = std::numeric_limits<std::int64_t>::min();
  return _mm256_cmpgt_epi64(
      _mm256_set1_epi64x(kFlip + 2 * limit + 1),
      _mm256_add_epi64(v, _mm256_set1_epi64x(kFlip + limit)));
}

// Lanes of `result`, with 1 where `fails` is set.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i OneWhere(
    __m256i fails, __m256i result) {
  return _mm256_blendv_epi8(result, _mm256_set1_epi32(1), fails);
}

// Element-wise kernels over packed vectors. Op gives the scalar Step (for the
// tail) and Vector, which computes 8 results and ORs into `failures` a mask of
// those that fail.
template <typename Op, typename Stores>
[[gnu::target("avx2")]] bool Packed(const Integer* left, const Integer* right,
                                    Integer* out, std::size_t count) {
  __m256i failures = _mm256_setzero_si256();
  std::size_t i = 0;
  // Two vectors a round, loads first, which both compilers schedule better.
  for (; i + 16 <= count; i += 16) {
    const __m256i a = LoadPacked(left + i);
    const __m256i b = LoadPacked(right + i);
    const __m256i c = LoadPacked(left + i + 8);
    const __m256i d = LoadPacked(right + i + 8);
    Stores::Packed(out + i, Op::Vector(a, b, failures));
    Stores::Packed(out + i + 8, Op::Vector(c, d, failures));
  }
  if (i + 8 <= count) {
    Stores::Packed(out + i, Op::Vector(LoadPacked(left + i),
                                       LoadPacked(right + i), failures));
    i += 8;
  }
  const bool failed = Any(failures);
  return ElementLoop(left + i, right + i, out + i, count - i, Op::Step) ||
         failed;
}

template <bool kSubtract>
struct Additive {
  static constexpr auto Step = kSubtract ? SubtractStep : AddStep;
  [[gnu::target("avx2"), gnu::always_inline]] static __m256i Vector(
      __m256i a, __m256i b, __m256i& failures) {
    const __m256i result =
        kSubtract ? _mm256_sub_epi32(a, b) : _mm256_add_epi32(a, b);
    const __m256i fails = Beyond(result, kRange);
    failures = _mm256_or_si256(failures, fails);
    return OneWhere(fails, result);
  }
};

// Division through double is exact here. Let q = a / b exactly, b != 0, and
// n = trunc(q). Integers up to 2^53 convert exactly, and |a| <= 10^9 < 2^30.
// If q is a whole number it is one of those, so the division gives it
// exactly. Otherwise q lies at least 1/|b| from every whole number, while
// rounding moves it by less than one unit in its last place, at most
// |q| 2^-52 = |a| 2^-52 / |b| < 1/|b| in any rounding mode; rounding is also
// monotonic, so the rounded quotient stays strictly between n and the next
// whole number away from zero, and truncating it gives n.
[[gnu::target("avx2"), gnu::always_inline]] inline __m128i Truncated(
    __m128i a, __m128i b) {
  return _mm256_cvttpd_epi32(
      _mm256_div_pd(_mm256_cvtepi32_pd(a), _mm256_cvtepi32_pd(b)));
}

// The quotients a / b, with 1 for each zero divisor (whose lanes are all ones
// in `zero`) in its place.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i Quotients(
    __m256i a, __m256i b, __m256i zero) {
  const __m256i divisor = _mm256_sub_epi32(b, zero);
  return _mm256_set_m128i(
      Truncated(_mm256_extracti128_si256(a, 1),
                _mm256_extracti128_si256(divisor, 1)),
      Truncated(_mm256_castsi256_si128(a), _mm256_castsi256_si128(divisor)));
}

// The quotient, or for the remainder a - (a / b) b, with the sign of a;
// |(a / b) b| <= |a| fits 32 bits. A zero divisor fails either.
template <bool kRemainder>
struct Divisive {
  static constexpr auto Step = kRemainder ? RemainderStep : DivideStep;
  [[gnu::target("avx2"), gnu::always_inline]] static __m256i Vector(
      __m256i a, __m256i b, __m256i& failures) {
    const __m256i zero = _mm256_cmpeq_epi32(b, _mm256_setzero_si256());
    const __m256i quotient = Quotients(a, b, zero);
    if constexpr (kRemainder) {
      failures = _mm256_or_si256(failures, zero);
      return OneWhere(
          zero, _mm256_sub_epi32(a, _mm256_mullo_epi32(
                                        quotient, _mm256_sub_epi32(b, zero))));
    } else {
      const __m256i fails =
          _mm256_or_si256(zero, Beyond(quotient, kNarrowLimit));
      failures = _mm256_or_si256(failures, fails);
      return OneWhere(fails, quotient);
    }
  }
};

// The floating-point kernels run with every exception masked and rounding to
// nearest, and leave the caller's control and status bits as they were: no
// trap and no raised inexact flag come out of an integer division.
constexpr unsigned int kQuietFloatingPoint = 0x1F80;

template <ElementKernel kKernel>
[[gnu::target("avx2")]] bool Quietly(const Integer* left, const Integer* right,
                                     Integer* out, std::size_t count) {
  const unsigned int caller = _mm_getcsr();
  _mm_setcsr(kQuietFloatingPoint);
  const bool failed = kKernel(left, right, out, count);
  _mm_setcsr(caller);
  return failed;
}

// Exact 64-bit products by vpmuldq, over wide vectors, 4 Integers at a time;
// `passing` keeps all ones in the lanes where every product was within.
template <typename Stores>
[[gnu::target("avx2"), gnu::always_inline]] inline void MultiplyWide(
    const Integer* left, const Integer* right, Integer* out, __m256i& passing) {
  const __m256i product = _mm256_mul_epi32(LoadWide(left), LoadWide(right));
  const __m256i within = Within64(product, kNarrowLimit);
  passing = _mm256_and_si256(passing, within);
  Stores::Wide(out, _mm256_blendv_epi8(_mm256_set1_epi64x(1), product, within));
}

template <typename Stores>
[[gnu::target("avx2")]] bool Multiply(const Integer* left, const Integer* right,
                                      Integer* out, std::size_t count) {
  const __m256i all = _mm256_set1_epi64x(-1);
  __m256i passing = all;
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    MultiplyWide<Stores>(left + i, right + i, out + i, passing);
    MultiplyWide<Stores>(left + i + 4, right + i + 4, out + i + 4, passing);
  }
  for (; i + 4 <= count; i += 4) {
    MultiplyWide<Stores>(left + i, right + i, out + i, passing);
  }
  const bool failed = _mm256_testc_si256(passing, all) == 0;
  return ElementLoop(left + i, right + i, out + i, count - i, MultiplyStep) ||
         failed;
}

// An output of kStreamFrom bytes or more cannot stay in the caches, and
// streaming stores save the read of each of its lines that an ordinary store
// makes first. There, where the output's Integers lie on 8-byte boundaries,
// the elements before its first 32-byte boundary run the scalar steps and
// the rest kStreamed; elsewhere all of it runs kCached.
constexpr std::size_t kStreamFrom = std::size_t{16} << 20U;
constexpr std::uintptr_t kStreamAlignment = 32;

template <ElementKernel kCached, ElementKernel kStreamed, auto kStep>
[[gnu::target("avx2")]] bool Elementwise(const Integer* left,
                                         const Integer* right, Integer* out,
                                         std::size_t count) {
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast)
  const auto address = reinterpret_cast<std::uintptr_t>(out);
  if (count < kStreamFrom / sizeof(Integer) || address % sizeof(Integer) != 0) {
    return kCached(left, right, out, count);
  }
  const std::size_t head = (kStreamAlignment - address % kStreamAlignment) %
                           kStreamAlignment / sizeof(Integer);
  const bool failed = ElementLoop(left, right, out, head, kStep);
  const bool rest =
      kStreamed(left + head, right + head, out + head, count - head);
  // Streaming stores are weakly ordered: later stores must not pass them.
  _mm_sfence();
  return failed || rest;
}

template <typename Op>
constexpr ElementKernel kPackedKernel =
    Elementwise<Packed<Op, Cached>, Packed<Op, Streamed>, Op::Step>;

// The reductions run in blocks. A block of n terms, each within
// (1,000,000,000 - |total|) / n of zero, cannot take any partial sum out of
// the range, so none of its steps fails and its wrapped vector sum is exact.
// Blocks of kBlock terms, or where they miss their bound groups of kGroup
// (see Blocks). Where a group misses its bound, a sum adds the terms before
// the first 4 beyond it and a dot product tries pieces of kPiece; the terms
// from there on run the scalar steps.
constexpr std::size_t kBlock = 256;
constexpr std::size_t kGroup = 64;
constexpr std::size_t kPiece = 8;

// The ways to combine two vectors of a reduction.
struct Add32 {
  [[gnu::target("avx2"), gnu::always_inline]] __m256i operator()(
      __m256i a, __m256i b) const {
    return _mm256_add_epi32(a, b);
  }
};
struct Add64 {
  [[gnu::target("avx2"), gnu::always_inline]] __m256i operator()(
      __m256i a, __m256i b) const {
    return _mm256_add_epi64(a, b);
  }
};
struct Max32 {
  [[gnu::target("avx2"), gnu::always_inline]] __m256i operator()(
      __m256i a, __m256i b) const {
    return _mm256_max_epu32(a, b);
  }
};
struct Or {
  [[gnu::target("avx2"), gnu::always_inline]] __m256i operator()(
      __m256i a, __m256i b) const {
    return _mm256_or_si256(a, b);
  }
};

// A few vectors that take a block's terms in turn, so that no chain of
// dependent steps runs through the block; up to 4 where that many vectors
// of terms come in (kVectors).
template <std::size_t kVectors>
struct Accumulators {
  static constexpr std::size_t kCount = kVectors < 4 ? kVectors : 4;
  static_assert(kVectors % kCount == 0);

  // NOLINTNEXTLINE(*-avoid-c-arrays): std::array drops __m256i's alignment.
  __m256i lane[kCount] = {};

  // The vectors combined pairwise.
  template <typename Combine>
  [[gnu::target("avx2"), gnu::always_inline]] __m256i Fold() {
    const Combine combine;
    for (std::size_t half = kCount / 2; half > 0; half /= 2) {
      for (std::size_t j = 0; j < half; ++j) {
        lane[j] = combine(lane[j], lane[j + half]);
      }
    }
    return lane[0];
  }
};

// The wrapped sum of the eight 32-bit lanes.
[[gnu::target("avx2"), gnu::always_inline]] inline std::int32_t Total32(
    __m256i v) {
  __m128i all =
      _mm_add_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
  all = _mm_add_epi32(all, _mm_shuffle_epi32(all, 0x4E));
  all = _mm_add_epi32(all, _mm_shuffle_epi32(all, 0xB1));
  return _mm_cvtsi128_si32(all);
}

[[gnu::target("avx2"), gnu::always_inline]] inline std::uint32_t Room(
    std::int32_t total) {
  return static_cast<std::uint32_t>(kRange - (total < 0 ? -total : total));
}

struct SumBlock {
  const Integer* values;

  // The scalar steps over values[at..at + count).
  std::int32_t Steps(std::size_t at, std::size_t count, std::int32_t total,
                     std::uint32_t& failures) const {
    return SumLoop(values + at, count, total, failures);
  }

  // Adds values[at..at + kCount) to `total`, kCount a multiple of 8, when
  // the bound lets it; returns whether it did.
  template <std::size_t kCount>
  [[gnu::target("avx2"), gnu::always_inline]] bool Try(
      std::size_t at, std::int32_t& total) const {
    Accumulators<kCount / 8> sum;
    Accumulators<kCount / 8> largest;
    for (std::size_t k = 0; k < kCount; k += 8 * sum.kCount) {
      for (std::size_t j = 0; j < sum.kCount; ++j) {
        if constexpr (kCount < kBlock) {
          Prefetch(values + at + k + 8 * j);
        }
        const __m256i v = LoadPacked(values + at + k + 8 * j);
        sum.lane[j] = _mm256_add_epi32(sum.lane[j], v);
        largest.lane[j] =
            _mm256_max_epu32(largest.lane[j], _mm256_abs_epi32(v));
      }
    }
    // Every value lies within the range, so its magnitude fits a signed lane.
    if (Any(_mm256_cmpgt_epi32(largest.template Fold<Max32>(),
                               _mm256_set1_epi32(static_cast<std::int32_t>(
                                   Room(total) / kCount))))) {
      return false;
    }
    total += Total32(sum.template Fold<Add32>());
    return true;
  }

  // Where a group of kGroup terms misses its bound: adds the terms before
  // the first group of 4 with one beyond that bound, which cannot leave the
  // range either, and returns where that group starts.
  [[gnu::target("avx2"), gnu::always_inline]] std::size_t Leading(
      std::size_t at, std::int32_t& total) const {
    const auto bound = static_cast<std::int32_t>(Room(total) / kGroup);
    __m256i sum = _mm256_setzero_si256();
    std::size_t k = 0;
    for (; k < kGroup; k += 4) {
      // The values in the even lanes, 0 in the odd ones.
      const __m256i v =
          _mm256_and_si256(LoadWide(values + at + k), EvenLanes());
      if (Any(Beyond(v, bound))) {
        break;
      }
      sum = _mm256_add_epi32(sum, v);
    }
    total += Total32(sum);
    return at + k;
  }
};

struct DotBlock {
  const Integer* left;
  const Integer* right;
  std::uint32_t* failures;

  std::int32_t Steps(std::size_t at, std::size_t count, std::int32_t total,
                     std::uint32_t& failed) const {
    return DotLoop(left + at, right + at, count, total, failed);
  }

  // The same for the terms left[i] * right[i], a failing product counting
  // as 1. The bound is at most the limit of operator*, so a first pass that
  // finds every product within it has no failing one. Where some product
  // lies beyond the bound, a second pass puts 1 in place of each failing one
  // and tests the bound again.
  template <std::size_t kCount>
  [[gnu::target("avx2"), gnu::always_inline]] bool Try(
      std::size_t at, std::int32_t& total) const {
    const auto bound = std::min(static_cast<std::int64_t>(Room(total) / kCount),
                                std::int64_t{kNarrowLimit});
    Accumulators<kCount / 4> sum;
    Accumulators<kCount / 4> beyond;
    for (std::size_t k = 0; k < kCount; k += 4 * sum.kCount) {
      for (std::size_t j = 0; j < sum.kCount; ++j) {
        if constexpr (kCount < kBlock) {
          if (j % 2 == 0) {
            PrefetchBoth(at + k + 4 * j);
          }
        }
        const __m256i product = Product(at + k + 4 * j);
        beyond.lane[j] =
            _mm256_or_si256(beyond.lane[j], Beyond64(product, bound));
        sum.lane[j] = _mm256_add_epi64(sum.lane[j], product);
      }
    }
    __m256i whole = sum.template Fold<Add64>();
    if (Any(beyond.template Fold<Or>())) {
      whole = _mm256_setzero_si256();
      __m256i outside = _mm256_setzero_si256();
      __m256i failing = _mm256_setzero_si256();
      for (std::size_t k = 0; k < kCount; k += 4) {
        if (k % 8 == 0) {
          PrefetchBoth(at + k);
        }
        const __m256i product = Product(at + k);
        const __m256i fails = Beyond64(product, kNarrowLimit);
        failing = _mm256_or_si256(failing, fails);
        const __m256i term =
            _mm256_blendv_epi8(product, _mm256_set1_epi64x(1), fails);
        outside = _mm256_or_si256(outside, Beyond64(term, bound));
        whole = _mm256_add_epi64(whole, term);
      }
      if (Any(outside)) {
        return false;
      }
      *failures |= static_cast<std::uint32_t>(Any(failing));
    }
    const __m128i half = _mm_add_epi64(_mm256_castsi256_si128(whole),
                                       _mm256_extracti128_si256(whole, 1));
    // The low 32 bits of the sum, which is within the range.
    total +=
        _mm_cvtsi128_si32(_mm_add_epi64(half, _mm_unpackhi_epi64(half, half)));
    return true;
  }

  [[nodiscard, gnu::target("avx2"), gnu::always_inline]] __m256i Product(
      std::size_t at) const {
    return _mm256_mul_epi32(LoadWide(left + at), LoadWide(right + at));
  }

  [[gnu::target("avx2"), gnu::always_inline]] void PrefetchBoth(
      std::size_t at) const {
    Prefetch(left + at);
    Prefetch(right + at);
  }
};

// Adds blocks from `at` on to `total` while they keep within their bounds;
// returns where it stopped: where a sum's group or a piece misses its bound,
// or with fewer than a piece left. Blocks of kBlock terms come first. Once
// one misses its bound, groups of kGroup take the terms up to `narrow`, the
// next kNarrowRun, so that terms which fail now and then cost one missed
// block a run rather than one each.
constexpr std::size_t kNarrowRun = 4096;

template <typename Block>
[[gnu::target("avx2"), gnu::always_inline]] inline std::size_t Blocks(
    const Block& block, std::size_t at, std::size_t count, std::int32_t& total,
    std::size_t& narrow) {
  while (count - at >= kPiece) {
    if (at >= narrow && count - at >= kBlock) {
      if (block.template Try<kBlock>(at, total)) {
        at += kBlock;
        continue;
      }
      narrow = at + kNarrowRun;
    }
    if (count - at >= kGroup) {
      if (block.template Try<kGroup>(at, total)) {
        at += kGroup;
        continue;
      }
      if constexpr (requires { block.Leading(at, total); }) {
        return block.Leading(at, total);
      }
    }
    const std::size_t end = at + std::min(count - at, kGroup) / kPiece * kPiece;
    for (; at < end; at += kPiece) {
      if (!block.template Try<kPiece>(at, total)) {
        return at;
      }
    }
  }
  return at;
}

// Where the blocks stop, the scalar steps run: a piece's worth, twice as
// many each time the blocks stop again at once (a sum that stays near a
// limit), up to kLongestRun, and no further once the sum is back within half
// the range.
constexpr std::size_t kLongestRun = 1024;

template <typename Block>
[[gnu::target("avx2")]] std::int32_t Reduce(const Block& block,
                                            std::size_t count,
                                            std::uint32_t& failures) {
  std::int32_t total = 0;
  std::size_t i = 0;
  std::size_t run = kPiece;
  std::size_t narrow = 0;
  while (i < count) {
    const std::size_t from = i;
    i = Blocks(block, i, count, total, narrow);
    run = i == from ? std::min(2 * run, kLongestRun) : kPiece;
    const std::size_t end = i + std::min(count - i, run);
    while (i < end) {
      const std::size_t steps = std::min(end - i, kPiece);
      total = block.Steps(i, steps, total, failures);
      i += steps;
      if (Room(total) >= kRange / 2) {
        break;
      }
    }
  }
  return total;
}

[[gnu::target("avx2")]] std::int32_t Sum(const Integer* values,
                                         std::size_t count, bool& failed) {
  std::uint32_t failures = 0;
  const std::int32_t total = Reduce(SumBlock{values}, count, failures);
  failed = failed || failures != 0;
  return total;
}

[[gnu::target("avx2")]] std::int32_t Dot(const Integer* left,
                                         const Integer* right,
                                         std::size_t count, bool& failed) {
  std::uint32_t failures = 0;
  const std::int32_t total =
      Reduce(DotBlock{left, right, &failures}, count, failures);
  failed = failed || failures != 0;
  return total;
}

}  // namespace

const Kernels kAvx2 = {
    "avx2",
    kPackedKernel<Additive<false>>,
    kPackedKernel<Additive<true>>,
    Elementwise<Multiply<Cached>, Multiply<Streamed>, MultiplyStep>,
    Quietly<kPackedKernel<Divisive<false>>>,
    Quietly<kPackedKernel<Divisive<true>>>,
    Sum,
    Dot,
};

}  // namespace checked::detail::bulk

#endif  // x86
