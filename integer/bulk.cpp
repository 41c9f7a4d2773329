// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

#include "integer/bulk.h"

#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>

namespace checked {

namespace {

// Applies Integer's own operators to whole spans, one element at a time from the front. The five
// element-wise functions each pass a lambda and their public name to one shared loop, while the
// two reductions fold their terms into a running total. Sizes are compared before the first
// element is computed, so a mismatch throws std::invalid_argument, naming the function, with the
// output untouched. No value is checked here: that is left to the operators.
void RequireSameSize(std::size_t left, std::size_t right, const char* what) {
  if (left != right) {
    throw std::invalid_argument(std::string("checked::") + what +
                                ": spans of sizes " + std::to_string(left) +
                                " and " + std::to_string(right));
  }
}

// Element i is written before element i + 1 is read, so an output that starts one past `left`
// feeds each result into the next: out[1] is computed from out[0].
template <typename Operation>
void ElementWise(std::span<const Integer> left, std::span<const Integer> right,
                 std::span<Integer> out, const char* what,
                 Operation operation) {
  RequireSameSize(left.size(), right.size(), what);
  // With the check above this makes all three sizes equal, so out.size() bounds every index below.
  RequireSameSize(left.size(), out.size(), what);
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = operation(left[i], right[i]);
  }
}

}  // namespace

void add(std::span<const Integer> left, std::span<const Integer> right,
         std::span<Integer> out) {
  ElementWise(left, right, out, "add",
              [](const Integer& a, const Integer& b) { return a + b; });
}

void subtract(std::span<const Integer> left, std::span<const Integer> right,
              std::span<Integer> out) {
  ElementWise(left, right, out, "subtract",
              [](const Integer& a, const Integer& b) { return a - b; });
}

void multiply(std::span<const Integer> left, std::span<const Integer> right,
              std::span<Integer> out) {
  ElementWise(left, right, out, "multiply",
              [](const Integer& a, const Integer& b) { return a * b; });
}

void divide(std::span<const Integer> left, std::span<const Integer> right,
            std::span<Integer> out) {
  ElementWise(left, right, out, "divide",
              [](const Integer& a, const Integer& b) { return a / b; });
}

void remainder(std::span<const Integer> left, std::span<const Integer> right,
               std::span<Integer> out) {
  ElementWise(left, right, out, "remainder",
              [](const Integer& a, const Integer& b) { return a % b; });
}

Integer sum(std::span<const Integer> values) {
  Integer total;
  for (const Integer& value : values) {
    total += value;
  }
  return total;
}

Integer dot(std::span<const Integer> left, std::span<const Integer> right) {
  RequireSameSize(left.size(), right.size(), "dot");
  Integer total;
  for (std::size_t i = 0; i < left.size(); ++i) {
    // The product goes through operator* before it is added, so it must pass that operator's check
    // even where the total would be small.
    total += left[i] * right[i];
  }
  return total;
}

}  // namespace checked
