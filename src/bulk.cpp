// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

#include "checked/bulk.h"

#include <cstddef>
#include <cstdint>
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
bool Portable(const Integer* left, const Integer* right, Integer* out,
              std::size_t count) {
  return ElementLoop(left, right, out, count, kStep);
}

std::int32_t PortableSum(const Integer* values, std::size_t count,
                         bool& failed) {
  std::uint32_t failures = 0;
  const std::int32_t total = SumLoop(values, count, 0, failures);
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

constexpr Kernels kPortable = {
    "portable",
    Portable<AddStep>,
    Portable<SubtractStep>,
    Portable<MultiplyStep>,
    Portable<DivideStep>,
    Portable<RemainderStep>,
    PortableSum,
    PortableDot,
};

}  // namespace

std::span<const Kernels* const> Available() {
  static const auto sets = [] {
    struct Sets {
      const Kernels* set[2];
      std::size_t count;
    } found{{}, 0};
#if defined(__x86_64__) || defined(__i386__)
    // Also tests that the system saves the AVX registers.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) {
      found.set[found.count++] = &kAvx2;
    }
#endif
    found.set[found.count++] = &kPortable;
    return found;
  }();
  return {sets.set, sets.count};
}

}  // namespace detail::bulk

namespace {

using detail::bulk::Kernels;

const Kernels& Chosen() {
  static const Kernels& chosen = *detail::bulk::Available().front();
  return chosen;
}

void RequireSameSize(std::size_t left, std::size_t right, const char* what) {
  if (left != right) {
    throw std::invalid_argument(std::string("checked::") + what +
                                ": spans of sizes " + std::to_string(left) +
                                " and " + std::to_string(right));
  }
}

// Whether `out` shares some Integers with `in` without being `in` itself.
bool PartlyOverlaps(std::span<const Integer> in, std::span<Integer> out) {
  const std::less<> before;
  const Integer* const out_begin = out.data();
  const Integer* const out_end = out_begin + out.size();
  return !out.empty() && out_begin != in.data() &&
         before(out_begin, in.data() + in.size()) && before(in.data(), out_end);
}

using Operator = Integer (*)(const Integer&, const Integer&);

void Apply(std::span<const Integer> left, std::span<const Integer> right,
           std::span<Integer> out, const char* what,
           detail::bulk::ElementKernel Kernels::*kernel, Operator operation) {
  RequireSameSize(left.size(), right.size(), what);
  RequireSameSize(left.size(), out.size(), what);
  if (PartlyOverlaps(left, out) || PartlyOverlaps(right, out)) {
    // Each element may read what an earlier one wrote: the loop itself.
    for (std::size_t i = 0; i < out.size(); ++i) {
      out[i] = operation(left[i], right[i]);
    }
    return;
  }
  if ((Chosen().*kernel)(left.data(), right.data(), out.data(), out.size())) {
    detail::RaiseNan();
  }
}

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
  bool failed = false;
  const std::int32_t total = Chosen().sum(values.data(), values.size(), failed);
  return Total(total, failed);
}

Integer dot(std::span<const Integer> left, std::span<const Integer> right) {
  RequireSameSize(left.size(), right.size(), "dot");
  bool failed = false;
  const std::int32_t total =
      Chosen().dot(left.data(), right.data(), left.size(), failed);
  return Total(total, failed);
}

}  // namespace checked
