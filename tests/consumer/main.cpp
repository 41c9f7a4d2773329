// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

// Uses the installed library: arithmetic from the header, output from the
// compiled library. Prints "NAN 599999999" and exits 0.

#include <integer/INTEGER.h>

#include <iostream>

int main() {
  const checked::Integer half(600'000'000);
  const checked::Integer sum = half + half;  // Leaves the range.
  std::cout << sum << ' ' << half - 1 << '\n';
  return sum.value() == 1 && !checked::nan ? 0 : 1;
}
