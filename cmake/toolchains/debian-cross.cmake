# Copyright 2026 The checked developers
# SPDX-License-Identifier: BSL-1.0

# Shared by the toolchain files beside it: Debian's cross compiler for the
# GNU triplet CHECKED_CROSS_TRIPLET, and qemu-user (CHECKED_CROSS_QEMU) to run
# what it builds, so that ctest runs the tests as on that machine.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${CHECKED_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${CHECKED_CROSS_TRIPLET}-g++)

# Multiarch: that architecture's libraries and CMake packages (libhwy-dev:arm64
# and its kin) lie in /usr/lib/<triplet>, which CMake searches by this name and
# where no host library lies. Headers in /usr/include serve every
# architecture, as {fmt}'s and Boost's do when used header-only.
set(CMAKE_LIBRARY_ARCHITECTURE ${CHECKED_CROSS_TRIPLET})

# The dynamic loader and the C and C++ run-time libraries come from one
# place, as a loader of one C library with the other's fails: where Debian's
# multiarch C library of that architecture is installed (libc6:arm64 and its
# kin), that, found at its own paths; otherwise the cross compiler's own tree.
set(checked_multiarch /usr/lib/${CHECKED_CROSS_TRIPLET})
if(EXISTS ${checked_multiarch}/libc.so.6)
  if(NOT EXISTS ${checked_multiarch}/libstdc++.so.6)
    message(FATAL_ERROR
            "${checked_multiarch} has the C library but not the C++ one: "
            "install libstdc++6 for that architecture (.ci/cross does)")
  endif()
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CHECKED_CROSS_QEMU})
else()
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CHECKED_CROSS_QEMU} -L
                                    /usr/${CHECKED_CROSS_TRIPLET})
endif()
