# Copyright 2026 The checked developers
# SPDX-License-Identifier: BSL-1.0

# Debian's arm64: g++-aarch64-linux-gnu, run by qemu-user's qemu-aarch64.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CHECKED_CROSS_TRIPLET aarch64-linux-gnu)
set(CHECKED_CROSS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
