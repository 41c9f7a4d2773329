// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

// Checked arithmetic over whole arrays of checked::Integer, compiled into the
// library and fast whatever the caller's flags.
//
// Each kernel gives exactly what the loop of scalar operators gives, value
// and flag:
//
//   add(a, b, out)        out[i] = a[i] + b[i]   (likewise subtract,
//                                                  multiply, divide,
//                                                  remainder)
//   sum(v)                Integer s; for (v_i : v) s += v_i;
//   dot(a, b)             Integer s; for (i ...) s += a[i] * b[i];
//
// so a failing element holds 1, and a sum goes on from 1 after a failing
// step. `checked::nan` is raised when any element or step is a NaN result,
// and otherwise left as it was: a kernel never lowers it.
//
// Spans of different sizes throw std::invalid_argument, naming both sizes,
// before anything is written or the flag touched. `out` may be `left` or
// `right` itself (in place); any other overlap gives what the index-order
// loop gives.

#ifndef CHECKED_BULK_H_
#define CHECKED_BULK_H_

#include <span>
#include <string_view>

#include "checked/detail/export.h"
#include "checked/integer.h"

namespace checked {

// Element-wise binary operators: out[i] = left[i] op right[i].
CHECKED_API void add(std::span<const Integer> left,
                     std::span<const Integer> right, std::span<Integer> out);
CHECKED_API void subtract(std::span<const Integer> left,
                          std::span<const Integer> right,
                          std::span<Integer> out);
CHECKED_API void multiply(std::span<const Integer> left,
                          std::span<const Integer> right,
                          std::span<Integer> out);
CHECKED_API void divide(std::span<const Integer> left,
                        std::span<const Integer> right, std::span<Integer> out);
CHECKED_API void remainder(std::span<const Integer> left,
                           std::span<const Integer> right,
                           std::span<Integer> out);

// The instruction set the kernels run on this machine, such as "AVX2" or
// "portable" (the scalar steps): for bug reports and benchmarks.
[[nodiscard]] CHECKED_API std::string_view bulk_target() noexcept;

// Reductions, in index order, from 0.
[[nodiscard]] CHECKED_API Integer sum(std::span<const Integer> values);
[[nodiscard]] CHECKED_API Integer dot(std::span<const Integer> left,
                                      std::span<const Integer> right);

}  // namespace checked

#endif  // CHECKED_BULK_H_
