#!/usr/bin/env bash
# Copyright 2026 The checked developers
# SPDX-License-Identifier: BSL-1.0

# Builds the three Debian packages (the README's command, in a copy of the
# source tree), or takes them from directory $1 where dpkg-buildpackage put
# them with its .changes file, and builds the .tar.gz (workflow preset
# "package"); checks what each holds, runs lintian, and uses them as a user
# would: the README's example built with CMake and with pkg-config, and the
# packaged driver run. As root, where none of the three packages and none of
# their files are on the system, the .debs are installed with apt-get and
# purged at the end; otherwise they are unpacked into a scratch root, so
# that nothing of the user's is replaced or removed. Leaves only the
# packages in build/package/.
set -euo pipefail
cd "$(dirname "$0")/../.."

work=$(mktemp -d)
chmod 755 "$work"  # apt-get reads the packages as its own user.
installed=()
cleanup() {
  if ((${#installed[@]} > 0)); then
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq \
      -o DPkg::Lock::Timeout=600 "${installed[@]}" >/dev/null 2>&1
  fi
  rm -rf "$work"
}
trap cleanup EXIT

if (($# > 0)); then
  built=$(cd "$1" && pwd)
else
  # dpkg-buildpackage writes beside the source directory, so the copy (the
  # files git tracks, and those it would, as they stand) gets a scratch
  # parent.
  built=$work/parent
  mkdir -p "$built/checked"
  git ls-files -z --cached --others --exclude-standard |
    tar --null -T - -cf - | tar -xf - -C "$built/checked"
  (cd "$built/checked" && dpkg-buildpackage -b -us -uc) \
    >"$work/dpkg-buildpackage.log" 2>&1 ||
    { cat "$work/dpkg-buildpackage.log" >&2; exit 1; }
fi
rm -rf build/package
cmake --workflow --preset package >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; exit 1; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' \
  build/package/CMakeCache.txt)
[[ -n $version ]]
arch=$(dpkg --print-architecture)
changes=$built/checked_${version}_$arch.changes
[[ -f $changes ]] || { echo "no $changes" >&2; exit 1; }
for deb in libchecked-integer2 libchecked-integer-dev integer-driver; do
  cp "$built/${deb}_${version}_$arch.deb" build/package/
done
library=build/package/libchecked-integer2_${version}_$arch.deb
dev=build/package/libchecked-integer-dev_${version}_$arch.deb
driver=build/package/integer-driver_${version}_$arch.deb
tgz=build/package/checked-$version-Linux.tar.gz

# Whether listing $1 holds exactly the files that the patterns after it
# match (directories aside): each file matches a pattern, each pattern a file.
holds_exactly() {
  local listing=$1 name pattern matched
  shift
  declare -A used=()
  while read -r name; do
    [[ -z $name || $name == */ ]] && continue
    matched=0
    # A * matches a / too, so a file may match several patterns.
    for pattern in "$@"; do
      # shellcheck disable=SC2053 # The right side is a pattern.
      if [[ $name == $pattern ]]; then
        used[$pattern]=1
        matched=1
      fi
    done
    if ((matched == 0)); then
      echo "$listing holds $name, which it should not" >&2
      return 1
    fi
  done <"$listing"
  for pattern in "$@"; do
    if [[ -z ${used[$pattern]:-} ]]; then
      echo "$listing lacks $pattern" >&2
      return 1
    fi
  done
}

contents() { dpkg-deb -c "$1" | awk '{print $6}' | sed 's|^\./||'; }
contents "$library" >"$work/library.txt"
contents "$dev" >"$work/dev.txt"
contents "$driver" >"$work/driver.txt"
tar -tzf "$tgz" | sed 's|^[^/]*/||' >"$work/tgz.txt"
docs() { echo "usr/share/doc/$1/copyright" "usr/share/doc/$1/changelog.gz"; }
# shellcheck disable=SC2046 # docs gives two words.
holds_exactly "$work/library.txt" "usr/lib/*/libchecked-integer.so.2" \
  "usr/lib/*/libchecked-integer.so.$version" $(docs libchecked-integer2)
headers=(integer.h bulk.h text.h format.h fmt.h detail/export.h detail/formatter.h
  compat/integer/INTEGER.h compat/integer/bulk.h compat/integer/text.h
  compat/integer/format.h compat/integer/fmt.h)
# shellcheck disable=SC2046
holds_exactly "$work/dev.txt" "${headers[@]/#/usr/include/checked/}" \
  "usr/lib/*/libchecked-integer.so" "usr/lib/*/cmake/checked/*.cmake" \
  "usr/lib/*/pkgconfig/checked.pc" $(docs libchecked-integer-dev) \
  usr/share/doc/libchecked-integer-dev/README.md.gz
# shellcheck disable=SC2046
holds_exactly "$work/driver.txt" usr/bin/integer-driver \
  usr/share/man/man1/integer-driver.1.gz $(docs integer-driver)
# The first pattern that matches a name takes it, and * matches a slash.
holds_exactly "$work/tgz.txt" bin/integer-driver \
  "include/checked/detail/*.h" "include/checked/compat/integer/*.h" \
  "include/checked/*.h" \
  "lib/*/libchecked-integer.so*" "lib/*/cmake/checked/*.cmake" \
  "lib/*/pkgconfig/checked.pc" share/man/man1/integer-driver.1 \
  share/doc/checked/LICENSE
dpkg-deb -f "$dev" Depends | grep -q -F "libchecked-integer2 (= $version)"
dpkg-deb -f "$driver" Depends | grep -q -F "libchecked-integer2"

# lintian, with its pedantic and experimental tags, on the packages and the
# build's record; it leaves cache files in TMPDIR, so gets the scratch
# directory.
if ! TMPDIR=$work lintian --pedantic --display-experimental \
    --fail-on error,warning,pedantic,experimental \
    "$changes" >"$work/lintian.log" 2>&1
then
  grep -v 'running with root privileges' "$work/lintian.log" >&2
  exit 1
fi

# The README's example, with CMake and with pkg-config, against a prefix;
# a shared library outside the system's places is found through
# LD_LIBRARY_PATH.
expected=$'NAN\n599999999'
use() {
  local prefix=$1 build=$2 libdir
  libdir=$(dirname "$(echo "$prefix"/lib/*/libchecked-integer.so)")
  cmake -S tests/consumer -B "$build/cmake" -G Ninja \
    -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
  cmake --build "$build/cmake" >/dev/null
  [[ $(LD_LIBRARY_PATH=$libdir "$build/cmake/consumer") == "$expected" ]]
  [[ $(LD_LIBRARY_PATH=$libdir "$build/cmake/plugin-user") == $'NAN\n3' ]]
  # shellcheck disable=SC2046 # pkg-config's words are separate arguments.
  g++ -std=c++20 tests/consumer/main.cpp \
    $(PKG_CONFIG_PATH=$libdir/pkgconfig pkg-config --cflags --libs checked) \
    -o "$build/pkg-config-consumer"
  [[ $(LD_LIBRARY_PATH=$libdir "$build/pkg-config-consumer") == "$expected" ]]
}

# Whether one of the three packages, or a file that one of them holds, is
# on the system already.
system_has_checked() {
  local package name
  for package in integer-driver libchecked-integer-dev libchecked-integer2; do
    if dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null |
        grep -q -x installed; then
      return 0
    fi
  done
  while read -r name; do
    if [[ -n $name && $name != */ && (-e /$name || -L /$name) ]]; then
      return 0
    fi
  done < <(cat "$work/library.txt" "$work/dev.txt" "$work/driver.txt")
  return 1
}

if [[ $(id -u) -eq 0 ]] && ! system_has_checked; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-remove \
    -o DPkg::Lock::Timeout=600 "./$library" "./$dev" "./$driver" \
    >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log" >&2; exit 1; }
  installed=(integer-driver libchecked-integer-dev libchecked-integer2)
  use /usr "$work/system"
  DRIVER=/usr/bin/integer-driver /usr/bin/python3 tests/driver_test.py \
    PipeTranscriptTest OutputFailureTest 2>&1 | tail -n 1
  DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq \
    -o DPkg::Lock::Timeout=600 "${installed[@]}" \
    >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; exit 1; }
  installed=()
  for package in integer-driver libchecked-integer-dev libchecked-integer2; do
    if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q installed
    then
      echo "$package is still installed" >&2
      exit 1
    fi
  done
  [[ ! -e /usr/include/checked && ! -e /usr/bin/integer-driver ]]
else
  for deb in "$library" "$dev" "$driver"; do
    dpkg-deb -x "$deb" "$work/root"
  done
  use "$work/root/usr" "$work/root-build"
  DRIVER=$work/root/usr/bin/integer-driver \
    LD_LIBRARY_PATH=$(dirname "$(echo "$work"/root/usr/lib/*/libchecked-integer.so)") \
    /usr/bin/python3 tests/driver_test.py PipeTranscriptTest OutputFailureTest \
    2>&1 | tail -n 1
fi

# The tarball, unpacked anywhere: its driver finds the library by RPATH.
mkdir "$work/tgz"
tar -xzf "$tgz" -C "$work/tgz" --strip-components=1
use "$work/tgz" "$work/tgz-build"
DRIVER=$work/tgz/bin/integer-driver /usr/bin/python3 tests/driver_test.py \
  PipeTranscriptTest OutputFailureTest 2>&1 | tail -n 1
echo "packages: $(cd build/package && echo *.deb *.tar.gz)"
