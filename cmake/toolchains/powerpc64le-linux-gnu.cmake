# Copyright 2026 The checked developers
# SPDX-License-Identifier: BSL-1.0

# Debian's ppc64el (POWER8 and later, little-endian): g++-powerpc64le-linux-gnu,
# run by qemu-user's qemu-ppc64le.
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(CHECKED_CROSS_TRIPLET powerpc64le-linux-gnu)
set(CHECKED_CROSS_QEMU qemu-ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
