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

# The dynamic loader and the C and C++ runtimes come from one place: where
# Debian's multiarch packages of that architecture are installed (Highway's
# pulls them in), theirs, found at their own paths; otherwise the cross
# compiler's own tree. A loader of one with the libraries of the other fails.
if(EXISTS /usr/lib/${CHECKED_CROSS_TRIPLET}/libstdc++.so.6)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CHECKED_CROSS_QEMU})
else()
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CHECKED_CROSS_QEMU} -L
                                    /usr/${CHECKED_CROSS_TRIPLET})
endif()
