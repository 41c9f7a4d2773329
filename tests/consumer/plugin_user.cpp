// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

// Uses the library only through the shared library of plugin.cpp. Prints
// "NAN" and "3".

#include <iostream>

#include "plugin.h"

int main() {
  PrintSum(std::cout, 600'000'000, 600'000'000);
  PrintSum(std::cout, 1, 2);
}
