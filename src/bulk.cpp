// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

#include "checked/bulk.h"

#if __has_include(<unistd.h>)
#include <unistd.h>
#endif

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "bulk_kernels.h"

namespace checked {

namespace detail::bulk {

namespace {

// The plain set: the scalar steps, which compilers may vectorise.

template <auto kStep>
bool PortableStep(const Integer* left, const Integer* right, Integer* out,
                  std::size_t count) {
  // The step is a template argument, so each instance is a plain function that fits the kernel
  // table, with its step known at compile time.
  return ElementLoop(left, right, out, count, kStep);
}

std::int32_t PortableSum(const Integer* values, std::size_t count,
                         bool& failed) {
  std::uint32_t failures = 0;
  const std::int32_t total = SumLoop(values, count, 0, failures);
  // ORed in, so a failure the caller already recorded is kept.
  failed = failed || failures != 0;
  return total;
}

std::int32_t PortableDot(const Integer* left, const Integer* right,
                         std::size_t count, bool& failed) {
  std::uint32_t failures = 0;
  const std::int32_t total = DotLoop(left, right, count, 0, failures);
  failed = failed || failures != 0;
  return total;
}

// Initialised by position: the entries must stay in the order of the fields of Kernels.
constexpr Kernels kPortable = {
    "portable",
    1,
    PortableStep<AddStep>,
    PortableStep<SubtractStep>,
    PortableStep<MultiplyStep>,
    PortableStep<DivideStep>,
    PortableStep<RemainderStep>,
    PortableSum,
    PortableDot,
};

// The size of the last-level cache in bytes, or 0 when the system does not
// say: from Linux's description of the first processor's caches (the part
// that processor shares), else from the C library (which may count every
// cache of the package as one).
std::size_t LastLevelCache() noexcept {
  // The size of the deepest level seen so far, which need not be the greatest size read.
  std::size_t largest = 0;
  int deepest = 0;
  for (int index = 0; index < 16; ++index) {
    const std::string cache =
        "/sys/devices/system/cpu/cpu0/cache/index" + std::to_string(index);
    std::ifstream level_file(cache + "/level");
    std::ifstream size_file(cache + "/size");
    int level = 0;
    std::size_t size = 0;
    char unit = 0;
    // A missing or unreadable entry ends the scan, and what was found before it stands.
    if (!(level_file >> level) || !(size_file >> size)) {
      break;
    }
    if (size_file >> unit) {
      // "32768K" reads as 32768 and 'K', giving 32768 << 10 = 33,554,432 bytes. Any other suffix
      // leaves the number as it is.
      size <<= unit == 'K' ? 10U : unit == 'M' ? 20U : unit == 'G' ? 30U : 0U;
    }
    // Of entries on the same level the later one wins; a shallower one never replaces a deeper
    // one.
    if (level >= deepest) {
      deepest = level;
      largest = size;
    }
  }
#if defined(_SC_LEVEL3_CACHE_SIZE)
  if (largest == 0) {
    // sysconf may give 0 or -1 for a size it does not know; both leave 0, so the caller falls back
    // on kAssumedCache.
    if (const long size = sysconf(_SC_LEVEL3_CACHE_SIZE); size > 0) {
      largest = static_cast<std::size_t>(size);
    }
  }
#endif
  return largest;
}

// Where the system gives no cache size.
constexpr std::size_t kAssumedCache = std::size_t{16} << 20U;

}  // namespace

const Kernels& Portable() noexcept { return kPortable; }

const Kernels& Chosen() noexcept {
#if defined(CHECKED_SIMD)
  // Here, where the public functions can inline it.
  static const Kernels& chosen = HighwayChosen();
  return chosen;
#else
  return kPortable;
#endif
}

const Sets& AvailableForTest() {
  static const Sets sets = [] {
#if defined(CHECKED_SIMD)
    Sets found = HighwaySetsForTest();
#else
    Sets found;
#endif
    // Added last in either build, so the list is never empty. It holds the address of a static
    // constant, which stays valid.
    found.run.push_back(&kPortable);
    return found;
  }();
  return sets;
}

std::atomic<std::size_t> streaming_threshold{0};

std::size_t ReadStreamingThreshold() noexcept {
  // Computed on the first call only, so the system's files are read once. A 32 MiB cache gives 16
  // MiB; an unknown one gives 16 MiB / 2 = 8 MiB.
  static const std::size_t half_cache = [] {
    const std::size_t size = LastLevelCache();
    return (size != 0 ? size : kAssumedCache) / 2;
  }();
  // Stored on every call, so a call after SetStreamingThresholdForTest replaces the test's value.
  // Relaxed order is enough, as the number publishes no other data.
  streaming_threshold.store(half_cache, std::memory_order_relaxed);
  return half_cache;
}

void SetStreamingThresholdForTest(std::size_t bytes) noexcept {
  streaming_threshold.store(bytes, std::memory_order_relaxed);
}

}  // namespace detail::bulk

namespace {

using detail::bulk::Chosen;
using detail::bulk::Kernels;

[[noreturn]] void ThrowSizes(std::size_t left, std::size_t right,
                             const char* what) {
  throw std::invalid_argument(std::string("checked::") + what +
                              ": spans of sizes " + std::to_string(left) +
                              " and " + std::to_string(right));
}

// The check inline, the message out of line.
inline void RequireSameSize(std::size_t left, std::size_t right,
                            const char* what) {
  if (left != right) [[unlikely]] {
    ThrowSizes(left, right, what);
  }
}

// Whether `out` shares some Integers with `in` without being `in` itself.
bool PartlyOverlaps(std::span<const Integer> in, std::span<Integer> out) {
  // std::less orders pointers into unrelated arrays too, where the built-in < gives no specified
  // result.
  const std::less<> before;
  const Integer* const out_begin = out.data();
  const Integer* const out_end = out_begin + out.size();
  // Two half-open ranges meet when each begins before the other ends. For 8 elements, `out` at in
  // + 1 overlaps, while `out` at in + 8 only touches and does not. An equal start counts as no
  // overlap, which relies on the caller having made the sizes equal.
  return !out.empty() && out_begin != in.data() &&
         before(out_begin, in.data() + in.size()) && before(in.data(), out_end);
}

using Operator = Integer (*)(const Integer&, const Integer&);

// Runs the chosen kernel, or the scalar operator where the spans overlap at an offset. `kernel`
// and `operation` must compute the same thing, since the caller cannot tell which one ran.
void Apply(std::span<const Integer> left, std::span<const Integer> right,
           std::span<Integer> out, const char* what,
           detail::bulk::ElementKernel Kernels::*kernel, Operator operation) {
  RequireSameSize(left.size(), right.size(), what);
  RequireSameSize(left.size(), out.size(), what);
  // A vector kernel loads several elements before it stores any, so it would miss results the
  // scalar loop feeds forward. Output placed exactly on an input is fine for it, as element i
  // depends only on inputs at i. The sizes must be checked first, because the test assumes them
  // equal.
  if (PartlyOverlaps(left, out) || PartlyOverlaps(right, out)) {
    // Each element may read what an earlier one wrote: the loop itself.
    for (std::size_t i = 0; i < out.size(); ++i) {
      out[i] = operation(left[i], right[i]);
    }
    return;
  }
  // The kernel reports failure for the span as a whole, so the flag is raised at most once here,
  // after every output is written.
  if ((Chosen().*kernel)(left.data(), right.data(), out.data(), out.size())) {
    detail::RaiseNan();
  }
}

// Turns a reduction kernel's plain result into an Integer. Kernels only report failure through a
// bool; raising the flag is done here, on the caller's behalf.
Integer Total(std::int32_t total, bool failed) {
  if (failed) {
    detail::RaiseNan();
  }
  return {total};
}

}  // namespace

std::string_view bulk_target() noexcept { return Chosen().name; }

void add(std::span<const Integer> left, std::span<const Integer> right,
         std::span<Integer> out) {
  // The lambda captures nothing, so it converts to the plain function pointer that Apply takes.
  Apply(left, right, out, "add", &Kernels::add,
        [](const Integer& a, const Integer& b) { return a + b; });
}

void subtract(std::span<const Integer> left, std::span<const Integer> right,
              std::span<Integer> out) {
  Apply(left, right, out, "subtract", &Kernels::subtract,
        [](const Integer& a, const Integer& b) { return a - b; });
}

void multiply(std::span<const Integer> left, std::span<const Integer> right,
              std::span<Integer> out) {
  Apply(left, right, out, "multiply", &Kernels::multiply,
        [](const Integer& a, const Integer& b) { return a * b; });
}

void divide(std::span<const Integer> left, std::span<const Integer> right,
            std::span<Integer> out) {
  Apply(left, right, out, "divide", &Kernels::divide,
        [](const Integer& a, const Integer& b) { return a / b; });
}

void remainder(std::span<const Integer> left, std::span<const Integer> right,
               std::span<Integer> out) {
  Apply(left, right, out, "remainder", &Kernels::remainder,
        [](const Integer& a, const Integer& b) { return a % b; });
}

Integer sum(std::span<const Integer> values) {
  // Must start false: a kernel only ever sets it, and leaves it alone when no step fails.
  bool failed = false;
  const std::int32_t total = Chosen().sum(values.data(), values.size(), failed);
  return Total(total, failed);
}

Integer dot(std::span<const Integer> left, std::span<const Integer> right) {
  // The kernel gets a single count for both arrays, so a shorter `right` would be read past its
  // end without this check.
  RequireSameSize(left.size(), right.size(), "dot");
  bool failed = false;
  const std::int32_t total =
      Chosen().dot(left.data(), right.data(), left.size(), failed);
  return Total(total, failed);
}

}  // namespace checked
