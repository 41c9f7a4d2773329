// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

// CHECKED_API marks what the compiled library exports: the declarations of
// its public functions and of the flag. The library is built with hidden
// visibility, so nothing else of it is seen from outside a shared build.
// Not public: included by the public headers.

#ifndef CHECKED_DETAIL_EXPORT_H_
#define CHECKED_DETAIL_EXPORT_H_

#if defined(__GNUC__) || defined(__clang__)
#define CHECKED_API __attribute__((visibility("default")))
#else
#define CHECKED_API
#endif

#endif  // CHECKED_DETAIL_EXPORT_H_
