// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

// Inside the bulk kernels of checked/bulk.h; not installed. Each instruction
// set gives one table of kernels: the portable scalar steps (bulk.cpp), and
// with CHECKED_SIMD one per Highway target (bulk_hwy.cpp), of which Highway
// picks the best this machine runs.
//
// A kernel computes values and reports failure; it never touches the flag,
// checks sizes or looks for overlap (bulk.cpp does). It may load whole
// Integers, the unused bytes included (every constructor fills them, so they
// are never indeterminate), but its results depend on the values alone. It
// writes whole Integers: each output's unused bytes hold zeros, as a freshly
// built Integer's do, so equal values are equal byte for byte.

#ifndef CHECKED_SRC_BULK_KERNELS_H_
#define CHECKED_SRC_BULK_KERNELS_H_

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "checked/integer.h"

namespace checked::detail::bulk {

// out[i] = left[i] op right[i] for i < count, the inputs and `out` either
// disjoint or the same; true when any element failed (and holds 1).
using ElementKernel = bool (*)(const Integer* left, const Integer* right,
                               Integer* out, std::size_t count);

// The sum, from 0 in index order, of values[i] (Sum) or left[i] * right[i]
// (Dot) with every step checked as the scalar loop checks it; `failed` is
// set when any step failed and left alone otherwise.
using SumKernel = std::int32_t (*)(const Integer* values, std::size_t count,
                                   bool& failed);
using DotKernel = std::int32_t (*)(const Integer* left, const Integer* right,
                                   std::size_t count, bool& failed);

struct Kernels {
  const char* name;
  // 32-bit lanes of one vector: a reduction checks its partial sums `lanes`
  // terms at a time, an element-wise kernel takes lanes / 2 Integers a
  // vector, and streamed stores need `lanes` * 4-byte alignment. 1 for the
  // portable set.
  std::size_t lanes;
  ElementKernel add;
  ElementKernel subtract;
  ElementKernel multiply;
  ElementKernel divide;
  ElementKernel remainder;
  SumKernel sum;
  DotKernel dot;
};

// The reductions' cheap test takes blocks of this many vectors of terms
// (kBoundBlock * lanes terms), the exact one single vectors.
inline constexpr std::size_t kBoundBlock = 16;

// The set the public functions run: Highway's choice for this machine, or
// the portable one without CHECKED_SIMD.
[[nodiscard]] const Kernels& Chosen() noexcept;

// The scalar steps as a kernel set, which compilers may vectorise.
[[nodiscard]] const Kernels& Portable() noexcept;

// Every kernel set this machine runs, the chosen one first and the portable
// one last, and the names of those built that it cannot run. For tests: the
// first call tries each Highway target by mocking Highway's view of the
// processor, so it comes before other threads use Highway.
struct Sets {
  std::vector<const Kernels*> run;
  std::vector<std::string> cannot_run;
};
[[nodiscard]] const Sets& AvailableForTest();

#if defined(CHECKED_SIMD)
// The Highway sets (bulk_hwy.cpp): the one Highway picks, and AvailableForTest
// without the portable set.
[[nodiscard]] const Kernels& HighwayChosen() noexcept;
[[nodiscard]] Sets HighwaySetsForTest();
#endif

// An element-wise kernel whose arrays take more bytes than this together
// (the inputs and the output, an array that is two of them counted once)
// writes its output with streaming stores, past the caches, and keeps the
// caches for its inputs: by default half this machine's last-level cache,
// read once at run time. (On a Zen 5 with 32 MiB, shared by its processors,
// streaming took 1.15 times the cached time at 12 MiB, 0.87 at 18 and 0.64
// at 24.) Tests set it to force either path at small sizes; 0 restores the
// default.
extern std::atomic<std::size_t> streaming_threshold;  // 0: not yet read
[[nodiscard]] std::size_t ReadStreamingThreshold() noexcept;
[[nodiscard]] inline std::size_t StreamingThreshold() noexcept {
  const std::size_t known = streaming_threshold.load(std::memory_order_relaxed);
  return known != 0 ? known : ReadStreamingThreshold();
}
void SetStreamingThresholdForTest(std::size_t bytes) noexcept;

// The scalar steps, exact as the operators and branch-free. Each ORs 1 into
// `failures` when it fails, and then gives 1.

static_assert(std::is_standard_layout_v<Integer> && sizeof(Integer) == 8,
              "the kernels see an Integer as its 4-byte value, then 4 "
              "unused bytes");

// The Integers from `integers` on as 32-bit words, two each: the value field
// (the first member of a standard-layout class, so at the object's address),
// then the unused bytes. Vector code loads and stores them as words.
inline const std::int32_t* Words(const Integer* integers) noexcept {
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast)
  return reinterpret_cast<const std::int32_t*>(integers);
}

inline std::int32_t* Words(Integer* integers) noexcept {
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast)
  return reinterpret_cast<std::int32_t*>(integers);
}

// Writes the whole of *out: `value`, then zeros in the unused bytes.
inline void Put(Integer* out, std::int32_t value) noexcept {
  const std::int32_t words[2] = {value, 0};
  static_assert(sizeof(words) == sizeof(Integer));
  std::memcpy(static_cast<void*>(out), words, sizeof(words));
}

template <typename Result>
constexpr std::int32_t Keep(Result result, std::int32_t limit,
                            std::uint32_t& failures) noexcept {
  const bool fails = !WithinLimit(result, limit);
  failures |= static_cast<std::uint32_t>(fails);
  return fails ? 1 : static_cast<std::int32_t>(result);
}

// Two values within the range sum (or differ) within 32 bits, and multiply
// within 64.
constexpr std::int32_t AddStep(std::int32_t left, std::int32_t right,
                               std::uint32_t& failures) noexcept {
  return Keep(left + right, kRange, failures);
}

constexpr std::int32_t SubtractStep(std::int32_t left, std::int32_t right,
                                    std::uint32_t& failures) noexcept {
  return Keep(left - right, kRange, failures);
}

constexpr std::int32_t MultiplyStep(std::int32_t left, std::int32_t right,
                                    std::uint32_t& failures) noexcept {
  return Keep(std::int64_t{left} * right, kNarrowLimit, failures);
}

// A zero divisor fails without dividing: the division runs by 1 instead.
constexpr std::int32_t DivideStep(std::int32_t left, std::int32_t right,
                                  std::uint32_t& failures) noexcept {
  const bool zero = right == 0;
  const std::int32_t quotient =
      Keep(left / (zero ? 1 : right), kNarrowLimit, failures);
  failures |= static_cast<std::uint32_t>(zero);
  return zero ? 1 : quotient;
}

constexpr std::int32_t RemainderStep(std::int32_t left, std::int32_t right,
                                     std::uint32_t& failures) noexcept {
  const bool zero = right == 0;
  failures |= static_cast<std::uint32_t>(zero);
  return zero ? 1 : left % right;
}

// The element-wise loop of one step, for whole arrays or a vector loop's
// tail.
template <typename Step>
bool ElementLoop(const Integer* left, const Integer* right, Integer* out,
                 std::size_t count, Step step) noexcept {
  std::uint32_t failures = 0;
  for (std::size_t i = 0; i < count; ++i) {
    Put(out + i, step(left[i].value(), right[i].value(), failures));
  }
  return failures != 0;
}

// A step of a reduction: `total + term`, or 1 when that leaves the range.
// Unlike the element-wise steps it branches, as the operator does: a sum
// runs in a chain, which a predicted branch keeps shorter than a select.
inline std::int32_t Accumulate(std::int32_t total, std::int32_t term,
                               std::uint32_t& failures) noexcept {
  const std::int32_t next = total + term;
  if (WithinLimit(next, kRange)) [[likely]] {
    return next;
  }
  failures = 1;
  return 1;
}

inline std::int32_t SumLoop(const Integer* values, std::size_t count,
                            std::int32_t total,
                            std::uint32_t& failures) noexcept {
  for (std::size_t i = 0; i < count; ++i) {
    total = Accumulate(total, values[i].value(), failures);
  }
  return total;
}

inline std::int32_t DotLoop(const Integer* left, const Integer* right,
                            std::size_t count, std::int32_t total,
                            std::uint32_t& failures) noexcept {
  for (std::size_t i = 0; i < count; ++i) {
    // The product checked as operator* checks it, then the sum.
    total = Accumulate(
        total, MultiplyStep(left[i].value(), right[i].value(), failures),
        failures);
  }
  return total;
}

}  // namespace checked::detail::bulk

#endif  // CHECKED_SRC_BULK_KERNELS_H_
