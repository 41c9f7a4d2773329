// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

// Every bulk kernel set this machine runs against the Integer operators, on
// arrays that the bytes describe as runs of terms of one kind each: zeros,
// small and large values, limits, steps that take the running total exactly
// to a limit, one short of it or one beyond it, and factors whose products
// lie there. The reductions' paths change with the sizes of the terms and
// the total, so runs of each kind, one after the other, lead them through
// the switches between those paths. Each kernel must give the operators'
// values and failure; an element-wise one, byte for byte, in place and out
// of place, whatever the inputs' unused bytes hold.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <vector>

#include "bulk_kernels.h"
#include "checked/integer.h"

namespace {

using checked::Integer;
using checked::detail::kRange;
using checked::detail::bulk::Kernels;

constexpr std::size_t kMostTerms = 16'384;

void Require(bool holds, const char* kernels, const char* what) {
  if (!holds) {
    std::cerr << "broken: " << kernels << ": " << what << '\n';
    std::abort();
  }
}

// The fuzzer's bytes, one at a time; zeros once they run out.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size)
      : data_(data), size_(size) {}
  [[nodiscard]] bool Empty() const { return at_ == size_; }
  std::uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Values inside a run, from a seed the bytes give: the same bytes, the same
// arrays.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed * 2 + 1) {}
  // Uniform enough over -size..size.
  std::int32_t Signed(std::int32_t size) {
    state_ ^= state_ << 13U;
    state_ ^= state_ >> 7U;
    state_ ^= state_ << 17U;
    const auto span = static_cast<std::uint64_t>(size) * 2 + 1;
    return static_cast<std::int32_t>(static_cast<std::int64_t>(state_ % span) -
                                     size);
  }

 private:
  std::uint64_t state_;
};

std::int32_t Clamp(std::int64_t value) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(value, -kRange, kRange));
}

// What the operators give, with the flag they raise.
struct Outcome {
  std::vector<std::int32_t> values;
  bool failed = false;
};

template <typename Operation>
Outcome ByOperators(const std::vector<Integer>& left,
                    const std::vector<Integer>& right, Operation operation) {
  Outcome outcome;
  for (std::size_t i = 0; i < left.size(); ++i) {
    checked::nan = false;
    outcome.values.push_back(operation(left[i], right[i]).value());
    outcome.failed = outcome.failed || checked::nan;
  }
  checked::nan = false;
  return outcome;
}

template <typename Step>
Outcome Reduced(const std::vector<Integer>& left,
                const std::vector<Integer>& right, Step step) {
  checked::nan = false;
  Integer total;
  for (std::size_t i = 0; i < left.size(); ++i) {
    step(total, left[i], right[i]);
  }
  Outcome outcome{{total.value()}, checked::nan};
  checked::nan = false;
  return outcome;
}

// Integers of `values`, their unused bytes filled with `unused`.
std::vector<Integer> Integers(const std::vector<std::int32_t>& values,
                              std::int32_t unused) {
  std::vector<Integer> integers(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::int32_t words[2] = {values[i], unused};
    std::memcpy(static_cast<void*>(&integers[i]), words, sizeof(words));
  }
  return integers;
}

bool SameBytes(const Integer* integers,
               const std::vector<std::int32_t>& values) {
  const std::vector<Integer> fresh(values.begin(), values.end());
  return values.empty() || std::memcmp(static_cast<const void*>(integers),
                                       static_cast<const void*>(fresh.data()),
                                       values.size() * sizeof(Integer)) == 0;
}

// The two operands, run by run. `total` follows the sum of the left
// operands, or for a dot product of the products (a failing step makes it
// 1), so that a run can step to a limit.
struct Operands {
  std::vector<std::int32_t> left;
  std::vector<std::int32_t> right;
};

Operands Describe(Bytes& bytes, bool dot) {
  Operands operands;
  std::int64_t total = 0;
  while (!bytes.Empty() && operands.left.size() < kMostTerms) {
    // The run's kind, whether it is long, and whether it starts a block.
    const std::uint8_t kind = bytes.Next();
    const std::size_t length = std::size_t{1} + bytes.Next() +
                               ((kind & 0x80U) != 0 ? std::size_t{256} : 0);
    if ((kind & 0x40U) != 0) {
      // Zeros up to the next multiple of the largest bound block's terms
      // (of 16 lanes, AVX-512's).
      const std::size_t block = checked::detail::bulk::kBoundBlock * 16;
      operands.left.resize((operands.left.size() + block - 1) / block * block);
      operands.right.resize(operands.left.size(), 1);
    }
    const std::uint8_t factor = bytes.Next();
    Random random(bytes.Next() + (std::uint64_t{factor} << 8U));
    // Equal terms whose last partial sum lies at this side's limit, or one
    // beyond it, from the total at the run's start: exact where the room
    // is a multiple of the length.
    const std::int64_t toward = total < 0 ? -1 : 1;
    const std::int64_t room = kRange - toward * total;
    const auto lengthwise = static_cast<std::int64_t>(length);
    const std::int32_t climb = Clamp(toward * (room / lengthwise));
    const std::int32_t beyond =
        Clamp(toward * ((room + lengthwise) / lengthwise));
    for (std::size_t i = 0; i < length && operands.left.size() < kMostTerms;
         ++i) {
      // Toward this side's limit: the sign of the total, + at 0.
      const std::int64_t side = total < 0 ? -1 : 1;
      std::int32_t term = 0;
      switch ((kind & 0x3FU) % 14) {
        case 0:
          break;
        case 1:
          term = random.Signed(3);
          break;
        case 2:
          term = random.Signed(1'000);
          break;
        case 3:
          term = random.Signed(1'000'000);
          break;
        case 4:
          term = random.Signed(kRange);
          break;
        // Large, the total kept within the range.
        case 5: {
          term = random.Signed(kRange);
          if (total + term > kRange || total + term < -kRange) {
            term = -term;
          }
          break;
        }
        case 6:
          term = static_cast<std::int32_t>(side * kRange);
          break;
        // The total exactly to the limit, one short of it, one beyond it.
        case 7:
          term = Clamp(side * kRange - total);
          break;
        case 8:
          term = Clamp(side * (kRange - 1) - total);
          break;
        case 9:
          term = Clamp(side * (kRange + 1) - total);
          break;
        // Back to 0.
        case 10:
          term = Clamp(-total);
          break;
        case 11:
          term = climb;
          break;
        case 12:
          term = beyond;
          break;
        // One value over the whole run.
        default: {
          Random again(factor);
          term = again.Signed((factor & 1U) != 0 ? kRange : 1'000);
          break;
        }
      }
      // The right operand: 1 (a dot product then sums the left), -1, the
      // complement that takes an element-wise sum to a limit, one short of
      // it or one beyond it, small and large factors, factors whose
      // products lie at the limit or one beyond it, or the divisor 0.
      std::int32_t right = 1;
      switch (factor % 10) {
        case 0:
          break;
        case 1:
          right = -1;
          break;
        case 2:
          right = Clamp(std::int64_t{kRange} * (term < 0 ? -1 : 1) - term +
                        (factor >> 4U) % 3 - 1);
          break;
        case 3:
          right = random.Signed(300);
          break;
        case 4:
          right = random.Signed(31'623);
          break;
        case 5:
          right = random.Signed(kRange);
          break;
        case 6: {
          // 50,000 * 20,000 is the range; 19,019 * 52,579 one beyond it;
          // 31,622 and 31,623 square to either side of it.
          constexpr std::int32_t kPairs[][2] = {{50'000, 20'000},
                                                {19'019, 52'579},
                                                {31'622, 31'622},
                                                {31'623, 31'623},
                                                {31'622, 31'623}};
          const auto& pair = kPairs[(factor >> 4U) % 5];
          const std::int32_t sign = random.Signed(1) < 0 ? -1 : 1;
          term = sign * pair[0];
          right = (random.Signed(1) < 0 ? -1 : 1) * pair[1];
          break;
        }
        case 7:
          right = 0;
          break;
        default:
          right = random.Signed(1'000);
          break;
      }
      operands.left.push_back(term);
      operands.right.push_back(right);
      std::int64_t step = term;
      if (dot) {
        // A failing product adds its 1.
        const std::int64_t product = std::int64_t{term} * right;
        step = product > kRange || product < -kRange ? 1 : product;
      }
      total += step;
      if (total > kRange || total < -kRange) {
        total = 1;
      }
    }
  }
  return operands;
}

// out = left op right, out of place and in place over either operand, each
// array `offset` Integers into its block.
void CheckElementwise(const Kernels& kernels,
                      checked::detail::bulk::ElementKernel kernel,
                      const std::vector<Integer>& left_block,
                      const std::vector<Integer>& right_block,
                      std::size_t offset, const Outcome& expected) {
  const std::size_t count = left_block.size() - offset;
  const Integer* const left = left_block.data() + offset;
  const Integer* const right = right_block.data() + offset;
  std::vector<Integer> out_block(offset + count);
  Integer* const out = out_block.data() + offset;
  Require(kernel(left, right, out, count) == expected.failed, kernels.name,
          "element-wise failure");
  Require(SameBytes(out, expected.values), kernels.name,
          "element-wise results");
  std::copy(left_block.begin(), left_block.end(), out_block.begin());
  Require(kernel(out, right, out, count) == expected.failed, kernels.name,
          "element-wise failure in place of the left");
  Require(SameBytes(out, expected.values), kernels.name,
          "element-wise results in place of the left");
  std::copy(right_block.begin(), right_block.end(), out_block.begin());
  Require(kernel(left, out, out, count) == expected.failed, kernels.name,
          "element-wise failure in place of the right");
  Require(SameBytes(out, expected.values), kernels.name,
          "element-wise results in place of the right");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  Bytes bytes(data, size);
  // The first byte: which operation, and how far into a vector the arrays
  // start (in Integers); the second: the unused bytes' pattern.
  const std::uint8_t first = bytes.Next();
  const std::size_t offset = first >> 5U;
  const auto unused = static_cast<std::int32_t>(bytes.Next() * 0x01010101U);
  const Operands operands = Describe(bytes, first % 7 == 1);
  const std::size_t count = operands.left.size();
  // The operands from `offset` Integers into a vector on.
  std::vector<Integer> left_block =
      Integers(std::vector<std::int32_t>(offset, 0), unused);
  std::vector<Integer> right_block = left_block;
  const std::vector<Integer> left_terms = Integers(operands.left, unused);
  const std::vector<Integer> right_terms = Integers(operands.right, unused);
  left_block.insert(left_block.end(), left_terms.begin(), left_terms.end());
  right_block.insert(right_block.end(), right_terms.begin(), right_terms.end());
  const Integer* const left = left_block.data() + offset;
  const Integer* const right = right_block.data() + offset;

  const auto& sets = checked::detail::bulk::AvailableForTest().run;
  switch (first % 7) {
    case 0:
    case 1: {
      const bool dot = first % 7 == 1;
      const Outcome expected = dot ? Reduced(left_terms, right_terms,
                                             [](Integer& total, Integer l,
                                                Integer r) { total += l * r; })
                                   : Reduced(left_terms, right_terms,
                                             [](Integer& total, Integer l,
                                                Integer /*r*/) { total += l; });
      for (const Kernels* kernels : sets) {
        bool failed = false;
        const std::int32_t total =
            dot ? kernels->dot(left, right, count, failed)
                : kernels->sum(left, count, failed);
        Require(total == expected.values.front(), kernels->name,
                dot ? "dot product's value" : "sum's value");
        Require(failed == expected.failed, kernels->name,
                dot ? "dot product's failure" : "sum's failure");
      }
      break;
    }
    default: {
      const auto element = [&](auto kernel_of, auto operation) {
        const Outcome expected =
            ByOperators(left_terms, right_terms, operation);
        for (const Kernels* kernels : sets) {
          CheckElementwise(*kernels, kernel_of(*kernels), left_block,
                           right_block, offset, expected);
        }
      };
      switch (first % 7) {
        case 2:
          element([](const Kernels& k) { return k.add; },
                  [](Integer a, Integer b) { return a + b; });
          break;
        case 3:
          element([](const Kernels& k) { return k.subtract; },
                  [](Integer a, Integer b) { return a - b; });
          break;
        case 4:
          element([](const Kernels& k) { return k.multiply; },
                  [](Integer a, Integer b) { return a * b; });
          break;
        case 5:
          element([](const Kernels& k) { return k.divide; },
                  [](Integer a, Integer b) { return a / b; });
          break;
        default:
          element([](const Kernels& k) { return k.remainder; },
                  [](Integer a, Integer b) { return a % b; });
          break;
      }
      break;
    }
  }
  return 0;
}
