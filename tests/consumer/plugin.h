// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

#ifndef CHECKED_CONSUMER_PLUGIN_H_
#define CHECKED_CONSUMER_PLUGIN_H_

#include <iosfwd>

// Writes left + right as an Integer, then a line break.
void PrintSum(std::ostream& out, long long left, long long right);

#endif  // CHECKED_CONSUMER_PLUGIN_H_
