// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

// A shared library of a user's that takes the checked library in: against
// the static library, it links only if that is position-independent. It
// keeps the 1.x name of the header, which must go on compiling.

#include <integer/INTEGER.h>
#include <checked/bulk.h>

#include <ostream>

#include "plugin.h"

void PrintSum(std::ostream& out, long long left, long long right) {
  // Through the bulk kernels, so that the program links them too.
  const checked::Integer terms[] = {left, right};
  out << checked::sum(terms) << '\n';
}
