# Copyright 2026 The checked developers
# SPDX-License-Identifier: BSL-1.0

# Debian's armhf (32-bit ARMv7, hard float): g++-arm-linux-gnueabihf, run by
# qemu-user's qemu-arm.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(CHECKED_CROSS_TRIPLET arm-linux-gnueabihf)
set(CHECKED_CROSS_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
