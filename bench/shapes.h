// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

// The data of the array workloads, which integer-bench and
// integer-bench-versions both time: the shapes, each workload's rows in
// them, and the tile of rows that larger arrays repeat, its failing rows
// counted. Plain integer arithmetic, no Integer, so that it binds no build
// of the library; the same rows on every compiler and library.
// The shapes:
//   small       terms up to 1e6 (reductions; the total kept within 5e8)
//   large       element-wise: operands across the range with the result in
//               it; sum: terms up to 1e9, dot: factors up to 1e4, the total
//               kept within the range
//   near        small terms, the total hovering within 2e6 of the limit
//   scattered   the clean shape (large element-wise, small for reductions)
//               with about 1% of rows or steps failing, one by one
//   runs        the same share failing in runs of 64 (one run in each 6,400
//               rows, the first within the first 1,024)
// No row overflows int32_t arithmetic without a check.

#ifndef CHECKED_BENCH_SHAPES_H_
#define CHECKED_BENCH_SHAPES_H_

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "common.h"

namespace checked_bench {

// Rows are made once per workload and shape, kTile of them; larger arrays
// repeat them (a reduction's rows bring its total back to 0 at the end).
inline constexpr std::size_t kTile = std::size_t{1} << 20U;
inline constexpr std::size_t kRunLength = 64;
inline constexpr std::size_t kRunPeriod = 6'400;
inline constexpr std::size_t kReturnRows = 16;  // A reduction's last rows.

enum class Shape { kSmall, kLarge, kNear, kScattered, kRuns };

inline const char* NameOf(Shape shape) {
  switch (shape) {
    case Shape::kSmall:
      return "small";
    case Shape::kLarge:
      return "large";
    case Shape::kNear:
      return "near";
    case Shape::kScattered:
      return "scattered";
    case Shape::kRuns:
      return "runs";
  }
  return "";
}

inline constexpr std::array kElementWiseShapes{Shape::kLarge,
                                               Shape::kScattered, Shape::kRuns};
inline constexpr std::array kReductionShapes{Shape::kSmall, Shape::kLarge,
                                             Shape::kNear, Shape::kScattered,
                                             Shape::kRuns};

using Row = std::array<std::int32_t, 2>;  // Operands a and b.

// The term that keeps total + term within low..high: term or -term. Either
// does when |term| <= (high - low) / 2 and total lies within low..high.
inline std::int32_t Reflected(std::int32_t total, std::int32_t term,
                              std::int32_t low, std::int32_t high) {
  const std::int64_t next = std::int64_t{total} + term;
  return next < low || next > high ? -term : term;
}

// The low end of the near shape's window, which its first rows step into.
inline constexpr std::int32_t kNearLow = kRange - 2'000'000;

// total + term as Integer's operator+= gives it: beyond the range, 1 and a
// failure.
inline bool AddToTotal(std::int32_t& total, std::int64_t term) {
  const std::int64_t next = total + term;
  const bool fails = Outside(next, kRange);
  total = fails ? 1 : static_cast<std::int32_t>(next);
  return fails;
}

// Each workload's rows. Make gives a row of the shape, made to fail where
// `fail`, after the running total; a reduction's Return gives a last row,
// towards 0. Step applies a row to the running total as Integer's
// operators would and says whether it fails (exact for operands within the
// range and products within 32 bits, as every row here is).
struct ElementWiseRows {
  static constexpr bool kReduces = false;
  static constexpr std::size_t kInputs = 2;
  static constexpr std::span<const Shape> kShapes{kElementWiseShapes};
};

// A row of + (where `add`) or of -.
inline Row AddOrSubtractRow(bool fail, bool add, Random& random) {
  if (fail) {
    // Both beyond 600,000,000, with the signs that leave the range.
    const std::int32_t sign = random.Signed(1, 1);
    const std::int32_t other = add ? sign : -sign;
    return {sign * random.Uniform(600'000'000, kRange),
            other * random.Uniform(600'000'000, kRange)};
  }
  // Across the range, b chosen so that the result stays within it.
  const std::int32_t a = random.Signed(0, kRange);
  return {a, add ? random.Uniform(std::max(-kRange, -kRange - a),
                                  std::min(kRange, kRange - a))
                 : random.Uniform(std::max(-kRange, a - kRange),
                                  std::min(kRange, a + kRange))};
}

struct AddRows : ElementWiseRows {
  static constexpr const char* kName = "add";
  static Row Make(Shape /*shape*/, bool fail, Random& random,
                  std::int32_t /*total*/) {
    return AddOrSubtractRow(fail, true, random);
  }
  static bool Step(const Row& row, std::int32_t& /*total*/) {
    return Outside(std::int64_t{row[0]} + row[1], kRange);
  }
};

struct SubtractRows : ElementWiseRows {
  static constexpr const char* kName = "subtract";
  static Row Make(Shape /*shape*/, bool fail, Random& random,
                  std::int32_t /*total*/) {
    return AddOrSubtractRow(fail, false, random);
  }
  static bool Step(const Row& row, std::int32_t& /*total*/) {
    return Outside(std::int64_t{row[0]} - row[1], kRange);
  }
};

struct MultiplyRows : ElementWiseRows {
  static constexpr const char* kName = "multiply";
  static Row Make(Shape /*shape*/, bool fail, Random& random,
                  std::int32_t /*total*/) {
    return fail ? Row{random.Signed(20'000, 30'000),
                      random.Signed(20'000, 30'000)}
                : Row{random.Signed(0, 10'000), random.Signed(0, 10'000)};
  }
  static bool Step(const Row& row, std::int32_t& /*total*/) {
    return Outside(std::int64_t{row[0]} * row[1], kNarrow);
  }
};

struct DivideRows : ElementWiseRows {
  static constexpr const char* kName = "divide";
  // A quotient beyond the narrow limit when failing; no divisor is 0, which
  // raw int32_t code could not survive.
  static Row Make(Shape /*shape*/, bool fail, Random& random,
                  std::int32_t /*total*/) {
    return fail ? Row{random.Signed(500'000'000, kRange), random.Signed(1, 4)}
                : Row{random.Signed(0, kRange), random.Signed(10, kRange)};
  }
  static bool Step(const Row& row, std::int32_t& /*total*/) {
    return row[1] == 0 || Outside(std::int64_t{row[0]} / row[1], kNarrow);
  }
};

struct ReductionRows {
  static constexpr bool kReduces = true;
  static constexpr std::span<const Shape> kShapes{kReductionShapes};
};

struct SumRows : ReductionRows {
  static constexpr const char* kName = "sum";
  static constexpr std::size_t kInputs = 1;

  // Failing: a term that takes the running total out of the range.
  static Row Make(Shape shape, bool fail, Random& random, std::int32_t total) {
    if (fail) {
      return {total >= 0 ? kRange : -kRange};
    }
    switch (shape) {
      case Shape::kLarge:
        return {Reflected(total, random.Signed(0, kRange), -kRange, kRange)};
      case Shape::kNear:
        if (total < kNearLow) {
          return {std::min(kNearLow + 1'000'000 - total, kRange)};
        }
        return {Reflected(total, random.Signed(0, 1'000'000), kNearLow,
                          kRange)};
      default:
        return {Reflected(total, random.Signed(0, 1'000'000), -kRange / 2,
                          kRange / 2)};
    }
  }
  // A step towards 0 of at most the narrow limit.
  static Row Return(std::int32_t total) {
    return {std::clamp(-total, -kNarrow, kNarrow)};
  }
  static bool Step(const Row& row, std::int32_t& total) {
    return AddToTotal(total, row[0]);
  }
};

struct DotRows : ReductionRows {
  static constexpr const char* kName = "dot";
  static constexpr std::size_t kInputs = 2;

  // Failing: a product beyond the narrow limit. The sign of a keeps the
  // total within its bounds.
  static Row Make(Shape shape, bool fail, Random& random, std::int32_t total) {
    if (fail) {
      return {random.Signed(20'000, 30'000), random.Signed(20'000, 30'000)};
    }
    std::int32_t low = -kRange / 2;
    std::int32_t high = kRange / 2;
    std::int32_t factor = 1'000;
    if (shape == Shape::kLarge) {
      low = -kRange;
      high = kRange;
      factor = 10'000;
    } else if (shape == Shape::kNear) {
      if (total < kNearLow) {
        return {1, std::min(kNearLow + 1'000'000 - total, kNarrow)};
      }
      low = kNearLow;
      high = kRange;
    }
    const std::int32_t a = random.Signed(0, factor);
    const std::int32_t b = random.Signed(0, factor);
    return {Reflected(total, a * b, low, high) == a * b ? a : -a, b};
  }
  static Row Return(std::int32_t total) {
    return {1, std::clamp(-total, -kNarrow, kNarrow)};
  }
  // A product beyond the narrow limit adds 1, and fails.
  static bool Step(const Row& row, std::int32_t& total) {
    const std::int64_t product = std::int64_t{row[0]} * row[1];
    const bool wide = Outside(product, kNarrow);
    const bool fails = AddToTotal(total, wide ? 1 : product);
    return wide || fails;
  }
};

// Which of a shape's rows fail: about 1 in 100 one by one, or runs of 64,
// one in each period; none from `end` on. Asked for every row in order.
class Failures {
 public:
  Failures(Shape shape, std::size_t end, Random& random)
      : shape_(shape), end_(end), random_(random) {}

  bool At(std::size_t i) {
    if (i >= end_) {
      return false;
    }
    if (shape_ == Shape::kScattered) {
      return random_.Rarely();
    }
    if (shape_ != Shape::kRuns) {
      return false;
    }
    if (i % kRunPeriod == 0) {
      const std::size_t room = i == 0 ? 1'024 : kRunPeriod;
      run_ = i + static_cast<std::size_t>(random_.Uniform(
                     0, static_cast<std::int32_t>(room - kRunLength)));
    }
    return i >= run_ && i < run_ + kRunLength && run_ + kRunLength <= end_;
  }

 private:
  Shape shape_;
  std::size_t end_;
  Random& random_;
  std::size_t run_ = 0;
};

// The rows of one workload and shape, kTile of them, as int32_t: a column
// per input (the second empty for one input), and how many rows (or steps)
// Integer's operators make fail. Row i of a larger array is row i % kTile.
struct Tile {
  std::vector<std::int32_t> columns[2];
  std::vector<std::uint32_t> failing;  // Failing rows before each 1,024.

  // The share of the first n rows that fail (n a multiple of 1,024).
  [[nodiscard]] double FailingShare(std::size_t n) const {
    const std::size_t whole = n / kTile;
    const std::size_t part = (n % kTile) / 1'024;
    const std::size_t count =
        whole * failing.back() + (part == 0 ? 0 : failing[part - 1]);
    return static_cast<double>(count) / static_cast<double>(n);
  }
};

// The tile of workload R (AddRows ... DotRows) in the shape.
template <typename R>
Tile MakeTile(Shape shape) {
  Tile tile;
  Random random(0x5eed0000U + static_cast<std::uint64_t>(shape));
  Failures failures(shape, R::kReduces ? kTile - kReturnRows : kTile, random);
  std::int32_t total = 0;
  std::uint32_t failing = 0;
  for (std::size_t i = 0; i < kTile; ++i) {
    Row row{};
    const bool fail = failures.At(i);
    if constexpr (R::kReduces) {
      row = i < kTile - kReturnRows ? R::Make(shape, fail, random, total)
                                    : R::Return(total);
    } else {
      row = R::Make(shape, fail, random, total);
    }
    for (std::size_t k = 0; k < R::kInputs; ++k) {
      tile.columns[k].push_back(row[k]);
    }
    failing += R::Step(row, total) ? 1U : 0U;
    if ((i + 1) % 1'024 == 0) {
      tile.failing.push_back(failing);
    }
  }
  return tile;
}

}  // namespace checked_bench

#endif  // CHECKED_BENCH_SHAPES_H_
