// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

// The README's example, word for word: arithmetic from the header, output
// from the compiled library.

#include <checked/integer.h>

#include <iostream>

int main() {
  const checked::Integer half(600'000'000);
  std::cout << half + half << '\n';  // NAN: the sum leaves the range
  std::cout << half - 1 << '\n';     // 599999999
}
