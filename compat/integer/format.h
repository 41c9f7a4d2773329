// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

// Deprecated: the 1.x name of <checked/format.h>, kept so that programs written
// against 1.x still compile.
#include "checked/format.h"
