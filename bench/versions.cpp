// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

// integer-bench-versions OLD NEW [NAME]: the bulk kernels of two builds of
// the shared library side by side, such as a release against another, or
// one Highway target against another (a library configured with
// -DCMAKE_CXX_FLAGS=-DHWY_DISABLED_TARGETS=384 runs AVX2 on an AVX-512
// machine). OLD and NEW are paths of libchecked-integer.so.*, loaded with
// dlopen, their kernels found by the names 1.x and 2.x share. The data are
// integer-bench's rows (shapes.h): the element-wise kernels on the large,
// scattered and runs shapes, sum and dot on small, large, near, scattered
// and runs; NAME keeps those whose WORKLOAD/SHAPE (such as sum/near)
// contains it. In each of 15 rounds OLD, NEW and OLD again (the A/A pair)
// run one after the other on the same data, in an order that rotates.
// Prints a Markdown table: for each workload, shape and size, the share of
// failing elements or steps, the median time per element of OLD and NEW,
// and the medians of the rounds' NEW / OLD and OLD again / OLD.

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
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "shapes.h"

namespace {

using checked_bench::AddRows;
using checked_bench::DivideRows;
using checked_bench::DotRows;
using checked_bench::kTile;
using checked_bench::MakeTile;
using checked_bench::MultiplyRows;
using checked_bench::NameOf;
using checked_bench::Shape;
using checked_bench::SubtractRows;
using checked_bench::SumRows;
using checked_bench::Tile;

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
  const char* name;
  Shape shape;
  Kind kind;
  Tile (*make)(Shape);
};

// Workload R of the library's kernel `kind`, in each of its shapes.
template <typename R>
void Append(std::vector<Workload>& all, Kind kind) {
  std::transform(R::kShapes.begin(), R::kShapes.end(), std::back_inserter(all),
                 [kind](Shape shape) {
                   return Workload{R::kName, shape, kind, MakeTile<R>};
                 });
}

std::vector<Workload> Workloads() {
  std::vector<Workload> all;
  Append<AddRows>(all, Kind::kAdd);
  Append<SubtractRows>(all, Kind::kSubtract);
  Append<MultiplyRows>(all, Kind::kMultiply);
  Append<DivideRows>(all, Kind::kDivide);
  Append<SumRows>(all, Kind::kSum);
  Append<DotRows>(all, Kind::kDot);
  return all;
}

// out[i] = row i's value of the column, the tile repeated; 0 for no column.
void Fill(const std::vector<std::int32_t>& column, std::vector<Integer>& out) {
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = {column.empty() ? 0 : column[i % kTile], 0};
  }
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
  std::cout << "| workload | shape | n | failing | old ns/element |"
               " new ns/element | new / old | A/A: old again / old |\n"
               "|---|---|---|---|---|---|---|---|\n"
            << std::fixed;
  std::vector<Integer> a(kSizes.back());
  std::vector<Integer> b(kSizes.back());
  std::vector<Integer> out(kSizes.back());
  for (const Workload& workload : Workloads()) {
    const char* const shape = NameOf(workload.shape);
    if ((std::string(workload.name) + "/" + shape).find(only) ==
        std::string::npos) {
      continue;
    }
    const Tile tile = workload.make(workload.shape);
    Fill(tile.columns[0], a);
    Fill(tile.columns[1], b);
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
      std::cout << "| `" << workload.name << "` | `" << shape << "` | " << n
                << " | " << std::setprecision(2)
                << 100 * tile.FailingShare(n) << "% | "
                << std::setprecision(3) << Median(times[0]) << " | "
                << Median(times[1]) << " | " << std::setprecision(2)
                << Median(ratio) << " | " << Median(again) << " |"
                << std::endl;  // A line as soon as it is measured.
    }
  }
}
