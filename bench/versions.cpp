// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

// integer-bench-versions OLD NEW [NAME]: the bulk kernels of two builds of
// the shared library side by side, such as a release against another, or
// one Highway target against another (a library configured with
// -DCMAKE_CXX_FLAGS=-DHWY_DISABLED_TARGETS=384 runs AVX2 on an AVX-512
// machine). OLD and NEW are paths of libchecked-integer.so.*, loaded with
// dlopen, their kernels found by the names 1.x and 2.x share; NAME keeps
// the workloads whose name contains it. In each of 15 rounds OLD, NEW and
// OLD again (the A/A pair) run one after the other on the same data, in an
// order that rotates. Prints a Markdown table: for each workload and size,
// the median time per element of OLD and NEW, and the medians of the
// rounds' NEW / OLD and OLD again / OLD.

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iomanip>
#include <iostream>
#include <span>
#include <string>
#include <vector>

#include "common.h"

namespace {

using checked_bench::kRange;
using checked_bench::Random;

// An Integer's bytes: the value, then four unused ones.
struct Integer {
  std::int32_t value;
  std::int32_t unused;
};

// 1.x's Integer was not trivially copyable, so a function returned it
// through memory; so does this one.
struct Integer1 {
  std::int32_t value = 0;
  std::int32_t unused = 0;
  Integer1() = default;
  // User-provided, so that the class is not trivially copyable.
  Integer1(const Integer1& other)  // NOLINT(modernize-use-equals-default)
      : value(other.value), unused(other.unused) {}
  Integer1& operator=(const Integer1&) = default;
  ~Integer1() = default;
};

using In = std::span<const Integer>;
using Out = std::span<Integer>;

// Each a kernel's mangled name, the same in 1.x and 2.x.
constexpr std::array<const char*, 4> kElementwiseNames = {
    "_ZN7checked3addESt4spanIKNS_7IntegerELm18446744073709551615EES3_"
    "S0_IS1_Lm18446744073709551615EE",
    "_ZN7checked8subtractESt4spanIKNS_7IntegerELm18446744073709551615EES3_"
    "S0_IS1_Lm18446744073709551615EE",
    "_ZN7checked8multiplyESt4spanIKNS_7IntegerELm18446744073709551615EES3_"
    "S0_IS1_Lm18446744073709551615EE",
    "_ZN7checked6divideESt4spanIKNS_7IntegerELm18446744073709551615EES3_"
    "S0_IS1_Lm18446744073709551615EE"};
constexpr const char* kSumName =
    "_ZN7checked3sumESt4spanIKNS_7IntegerELm18446744073709551615EE";
constexpr const char* kDotName =
    "_ZN7checked3dotESt4spanIKNS_7IntegerELm18446744073709551615EES3_";
// Only 2.x has it; its Integer is trivially copyable.
constexpr const char* kBulkTargetName = "_ZN7checked11bulk_targetEv";

enum class Kind { kAdd, kSubtract, kMultiply, kDivide, kSum, kDot };

// A function of a loaded library, by its mangled name.
template <typename Function>
Function* Find(void* library, const char* name) {
  void* const address = dlsym(library, name);
  if (address == nullptr) {
    std::cerr << "no " << name << " in the library\n";
    std::exit(1);
  }
  // POSIX gives functions' addresses as void*.
  return reinterpret_cast<Function*>(address);  // NOLINT
}

// One library's kernel of a kind, as a call over the first n elements.
std::function<void(const Integer*, const Integer*, Integer*, std::size_t)>
Kernel(void* library, Kind kind) {
  const bool version2 = dlsym(library, kBulkTargetName) != nullptr;
  if (kind == Kind::kSum || kind == Kind::kDot) {
    const bool sum = kind == Kind::kSum;
    const char* const name = sum ? kSumName : kDotName;
    if (version2) {
      if (sum) {
        auto* const f = Find<Integer(In)>(library, name);
        return [f](const Integer* a, const Integer*, Integer* out,
                   std::size_t n) { *out = f(In(a, n)); };
      }
      auto* const f = Find<Integer(In, In)>(library, name);
      return [f](const Integer* a, const Integer* b, Integer* out,
                 std::size_t n) { *out = f(In(a, n), In(b, n)); };
    }
    if (sum) {
      auto* const f = Find<Integer1(In)>(library, name);
      return [f](const Integer* a, const Integer*, Integer* out,
                 std::size_t n) { out->value = f(In(a, n)).value; };
    }
    auto* const f = Find<Integer1(In, In)>(library, name);
    return [f](const Integer* a, const Integer* b, Integer* out,
               std::size_t n) { out->value = f(In(a, n), In(b, n)).value; };
  }
  auto* const f = Find<void(In, In, Out)>(
      library, kElementwiseNames.at(static_cast<std::size_t>(kind)));
  return [f](const Integer* a, const Integer* b, Integer* out,
             std::size_t n) { f(In(a, n), In(b, n), Out(out, n)); };
}

struct Workload {
  std::string name;
  Kind kind;
  // Fills the operands.
  std::function<void(std::vector<Integer>&, std::vector<Integer>&)> fill;
};

// The total after adding `term` to `total`, as an Integer sum goes on: a
// step beyond the range gives 1.
std::int64_t Step(std::int64_t total, std::int64_t term) {
  const std::int64_t next = total + term;
  return next > kRange || next < -kRange ? 1 : next;
}

std::vector<Workload> Workloads() {
  std::vector<Workload> all;
  for (const bool failing : {false, true}) {
    const std::string shape = failing ? " scattered" : " large";
    for (const Kind kind : {Kind::kAdd, Kind::kSubtract}) {
      const bool subtract = kind == Kind::kSubtract;
      all.push_back({(subtract ? "subtract" : "add") + shape, kind,
                     [failing, subtract](auto& a, auto& b) {
                       Random random(1);
                       for (std::size_t i = 0; i < a.size(); ++i) {
                         const std::int32_t x = random.Uniform(-kRange, kRange);
                         // y with x + y within the range, or beyond it.
                         std::int32_t y =
                             random.Uniform(std::max(-kRange, -kRange - x),
                                            std::min(kRange, kRange - x));
                         if (failing && random.Rarely()) {
                           y = x >= 0 ? kRange : -kRange;
                         }
                         a[i] = {x, 0};
                         b[i] = {subtract ? -y : y, 0};
                       }
                     }});
    }
    all.push_back({"multiply" + shape, Kind::kMultiply,
                   [failing](auto& a, auto& b) {
                     Random random(2);
                     for (std::size_t i = 0; i < a.size(); ++i) {
                       const bool fails = failing && random.Rarely();
                       a[i] = {fails ? 20'000 : random.Signed(0, 10'000), 0};
                       b[i] = {fails ? random.Signed(5'001, 10'000)
                                     : random.Signed(0, 10'000),
                               0};
                     }
                   }});
    all.push_back({"divide" + shape, Kind::kDivide,
                   [failing](auto& a, auto& b) {
                     Random random(3);
                     for (std::size_t i = 0; i < a.size(); ++i) {
                       a[i] = {random.Uniform(-kRange, kRange), 0};
                       b[i] = {failing && random.Rarely()
                                   ? 0
                                   : random.Signed(1, 10'000),
                               0};
                     }
                   }});
  }
  // Sums: terms up to `most`, the total kept within `bound` (a term that
  // would leave it changes sign), or failing about once in 100 steps.
  const auto sum = [](std::int32_t most, std::int32_t bound, bool failing) {
    return [=](auto& a, auto& b) {
      Random random(4);
      std::int64_t total = 0;
      for (std::size_t i = 0; i < a.size(); ++i) {
        std::int32_t term = random.Signed(0, most);
        if (failing && random.Rarely()) {
          term = total >= 0 ? kRange : -kRange;
        } else if (total + term > bound || total + term < -bound) {
          term = -term;
        }
        total = Step(total, term);
        a[i] = {term, 0};
        b[i] = {1, 0};
      }
    };
  };
  all.push_back({"sum small", Kind::kSum, sum(1'000'000, kRange / 2, false)});
  all.push_back({"sum large", Kind::kSum, sum(kRange, kRange, false)});
  all.push_back(
      {"sum scattered", Kind::kSum, sum(1'000'000, kRange / 2, true)});
  // Dot products: factors up to `most`, the total kept as for sums, or a
  // product beyond the narrow limit about once in 100 steps.
  const auto dot = [](std::int32_t most, std::int32_t bound, bool failing) {
    return [=](auto& a, auto& b) {
      Random random(5);
      std::int64_t total = 0;
      for (std::size_t i = 0; i < a.size(); ++i) {
        std::int32_t x = random.Signed(0, most);
        std::int32_t y = random.Signed(0, most);
        std::int64_t product = 1;  // A product beyond the limit gives 1.
        if (failing && random.Rarely()) {
          x = 20'000;
          y = random.Signed(5'001, 10'000);
        } else {
          product = std::int64_t{x} * y;
          if (total + product > bound || total + product < -bound) {
            x = -x;
            product = -product;
          }
        }
        total = Step(total, product);
        a[i] = {x, 0};
        b[i] = {y, 0};
      }
    };
  };
  all.push_back({"dot small", Kind::kDot, dot(1'000, kRange / 2, false)});
  all.push_back({"dot large", Kind::kDot, dot(10'000, kRange, false)});
  all.push_back({"dot scattered", Kind::kDot, dot(1'000, kRange / 2, true)});
  return all;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: integer-bench-versions OLD.so NEW.so [NAME]\n";
    return 2;
  }
  const std::span<char*> arguments(argv, static_cast<std::size_t>(argc));
  std::array<void*, 2> libraries{};
  for (std::size_t i = 0; i < 2; ++i) {
    libraries.at(i) = dlopen(arguments[i + 1], RTLD_NOW | RTLD_LOCAL);
    if (libraries.at(i) == nullptr) {
      std::cerr << dlerror() << '\n';
      return 1;
    }
  }
  const std::string only = argc > 3 ? arguments[3] : "";
  constexpr std::array<std::size_t, 4> kSizes = {std::size_t{1} << 10,
                                                 std::size_t{32} << 10,
                                                 std::size_t{1} << 20,
                                                 std::size_t{8} << 20};
  constexpr std::size_t kRounds = 15;
  std::cout << "| workload | n | old ns/element | new ns/element | new / old |"
               " A/A: old again / old |\n|---|---|---|---|---|---|\n"
            << std::fixed;
  std::vector<Integer> a(kSizes.back());
  std::vector<Integer> b(kSizes.back());
  std::vector<Integer> out(kSizes.back());
  for (const Workload& workload : Workloads()) {
    if (workload.name.find(only) == std::string::npos) {
      continue;
    }
    workload.fill(a, b);
    // Old, new, and old again.
    const std::array<std::function<void(const Integer*, const Integer*,
                                        Integer*, std::size_t)>,
                     3>
        kernels = {Kernel(libraries[0], workload.kind),
                   Kernel(libraries[1], workload.kind),
                   Kernel(libraries[0], workload.kind)};
    for (const std::size_t n : kSizes) {
      // About 4 Mi elements a timing, at least one call.
      const std::size_t calls = std::max<std::size_t>(1, (std::size_t{4} << 20) / n);
      std::array<std::vector<double>, 3> times;
      for (std::size_t round = 0; round < kRounds; ++round) {
        for (std::size_t k = 0; k < 3; ++k) {
          const std::size_t which = (round + k) % 3;
          const auto& kernel = kernels.at(which);
          kernel(a.data(), b.data(), out.data(), n);  // Warms the caches.
          const auto start = std::chrono::steady_clock::now();
          for (std::size_t call = 0; call < calls; ++call) {
            kernel(a.data(), b.data(), out.data(), n);
          }
          const std::chrono::duration<double, std::nano> elapsed =
              std::chrono::steady_clock::now() - start;
          times.at(which).push_back(elapsed.count() /
                                    static_cast<double>(calls * n));
        }
      }
      std::vector<double> ratio;
      std::vector<double> again;
      for (std::size_t round = 0; round < kRounds; ++round) {
        ratio.push_back(times[1][round] / times[0][round]);
        again.push_back(times[2][round] / times[0][round]);
      }
      std::cout << "| `" << workload.name << "` | " << n << " | "
                << std::setprecision(3) << Median(times[0]) << " | "
                << Median(times[1]) << " | " << std::setprecision(2)
                << Median(ratio) << " | " << Median(again) << " |"
                << std::endl;  // A line as soon as it is measured.
    }
  }
}
