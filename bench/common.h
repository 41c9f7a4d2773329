// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

// What the array and the text workloads of integer-bench share: the limits,
// the range test a user writes, and a generator with the same numbers on
// every compiler and library.

#ifndef CHECKED_BENCH_COMMON_H_
#define CHECKED_BENCH_COMMON_H_

#include <cstdint>

namespace checked_bench {

inline constexpr std::int32_t kRange = 1'000'000'000;
inline constexpr std::int32_t kNarrow = 100'000'000;  // * / and their results.

// Whether value lies outside -limit..limit: one unsigned comparison.
constexpr bool Outside(std::int32_t value, std::int32_t limit) {
  return static_cast<std::uint32_t>(value) + static_cast<std::uint32_t>(limit) >
         2U * static_cast<std::uint32_t>(limit);
}

constexpr bool Outside(std::int64_t value, std::int32_t limit) {
  return static_cast<std::uint64_t>(value) + static_cast<std::uint64_t>(limit) >
         2U * static_cast<std::uint64_t>(limit);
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

// Each file registers its own workloads.
void RegisterArrays();
void RegisterChains();
void RegisterTexts();

}  // namespace checked_bench

#endif  // CHECKED_BENCH_COMMON_H_
