#!/usr/bin/env bash
# Builds the .deb and the .tar.gz (workflow preset "package": a shared
# library under /usr), checks that both hold what a user needs, unpacks the
# .deb and uses it as a user would: the consumer project built with CMake and
# with pkg-config, and the packaged driver run from the unpacked prefix.
set -euo pipefail
cd "$(dirname "$0")/../.."

cmake --workflow --preset package
deb=$(echo build/package/checked_*.deb)
tgz=$(echo build/package/checked-*.tar.gz)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Whether listing $1 names a file that matches the pattern $2.
holds() {
  local name
  while read -r name; do
    # shellcheck disable=SC2053 # The right side is a pattern.
    [[ $name == $2 ]] && return 0
  done <"$1"
  return 1
}

# The same files in both, the library versioned.
wanted=(bin/integer-driver include/integer/INTEGER.h
  "lib/*/libchecked-integer.so" "lib/*/libchecked-integer.so.1"
  "lib/*/libchecked-integer.so.1.0.0" "lib/*/cmake/checked/checked-config.cmake"
  "lib/*/pkgconfig/checked.pc")
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./usr/||' >"$work/deb.txt"
tar -tzf "$tgz" | sed 's|^[^/]*/||' >"$work/tgz.txt"
for file in "${wanted[@]}"; do
  for listing in deb tgz; do
    if ! holds "$work/$listing.txt" "$file"; then
      echo "the .$listing lacks $file" >&2
      exit 1
    fi
  done
done

dpkg-deb -x "$deb" "$work/root"
prefix=$work/root/usr
libdir=$(dirname "$(echo "$prefix"/lib/*/libchecked-integer.so)")
expected="NAN 599999999"

cmake -S tests/consumer -B "$work/cmake" -G Ninja \
  -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/cmake" >/dev/null
[[ $("$work/cmake/consumer") == "$expected" ]]

export PKG_CONFIG_PATH=$libdir/pkgconfig
# shellcheck disable=SC2046 # pkg-config's words are separate arguments.
g++ tests/consumer/main.cpp $(pkg-config --cflags --libs checked) \
  -o "$work/pkg-config-consumer"
[[ $(LD_LIBRARY_PATH=$libdir "$work/pkg-config-consumer") == "$expected" ]]

# The driver finds its library through its own RPATH.
DRIVER=$prefix/bin/integer-driver /usr/bin/python3 tests/driver_test.py \
  PipeTranscriptTest OutputFailureTest
echo "packages: $deb $tgz"
