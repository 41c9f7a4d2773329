# Copyright 2026 The checked developers
# SPDX-License-Identifier: BSL-1.0

# Debian's riscv64 (RV64GC): g++-riscv64-linux-gnu, run by qemu-user's
# qemu-riscv64.
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(CHECKED_CROSS_TRIPLET riscv64-linux-gnu)
set(CHECKED_CROSS_QEMU qemu-riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
