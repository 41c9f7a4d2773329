# Copyright 2026 The checked developers
# SPDX-License-Identifier: BSL-1.0

# Debian's s390x (IBM Z, big-endian): g++-s390x-linux-gnu, run by qemu-user's
# qemu-s390x.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CHECKED_CROSS_TRIPLET s390x-linux-gnu)
set(CHECKED_CROSS_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
