#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# One-stop set-up for a fresh Debian machine: installs the Debian packages the
# build needs (when missing), configures, builds, and then
#   ./build.sh run    runs xmlevents on the bundled example document
#   ./build.sh test   builds and runs every test (cmake --workflow --preset default)
#   ./build.sh debug  the same under AddressSanitizer + UndefinedBehaviorSanitizer
#   ./build.sh bench  release build; parse-throughput tables and the 1 GB streaming run
#   ./build.sh ci | ci-debug   test | debug with warnings as errors (what .ci/run runs)
#   ./build.sh package  builds the Debian packages from debian/ and tests them,
#                       autopkgtests included (ctest -L package; also installs
#                       the PACKAGE_DEPS below)
#   ./build.sh format-check    lists the C++ sources clang-format would change
#   ./build.sh format          applies clang-format (.clang-format) to them
#   ./build.sh other-expat  the tests once more against a Debian expat of the other
#                     kind (with or without reparse deferral) than the system's,
#                     unpacked into build/expat-VERSION (never installed)
set -euo pipefail
cd "$(dirname "$0")"

DEPS=(cmake ninja-build g++ pkg-config libexpat1-dev libgtest-dev libgmock-dev
      libbenchmark-dev libxml2-dev libpugixml-dev abigail-tools git patch)
# What ./build.sh package needs besides: the package build and its checks,
# and the throw-away testbed of the autopkgtests.
PACKAGE_DEPS=(dpkg-dev debhelper lintian licensecheck autopkgtest mmdebstrap uidmap)

install_missing() {
  local missing=()
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "build.sh: installing ${missing[*]}" >&2
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The engine kind of an expat tree: "deferral" when its header declares
# XML_SetReparseDeferralEnabled, "plain" otherwise.
expat_kind() {
  if grep -q XML_SetReparseDeferralEnabled "$1/usr/include/expat.h"; then echo deferral; else echo plain; fi
}

# unpack_expat VERSION: libexpat1 and libexpat1-dev of VERSION unpacked into
# build/expat-VERSION/root; prints the root.
unpack_expat() {
  local dir="build/expat-$1"
  if [ ! -f "$dir/root/usr/include/expat.h" ]; then
    rm -rf "$dir" && mkdir -p "$dir/debs"
    (cd "$dir/debs" && apt-get download -qq "libexpat1=$1" "libexpat1-dev=$1" 2>/dev/null)
    for deb in "$dir"/debs/*.deb; do dpkg -x "$deb" "$dir/root"; done
  fi
  echo "$dir/root"
}

# Builds and runs the tests against the Debian expat whose kind the system's
# lacks. No Debian expat the archive still offers lacks the deferral call
# (only the image's first 2.5.0 did); without one, another version is used
# and the library is built as for an engine without the call, so that path
# is compiled and proven (the engine's own deferral then stays on).
other_expat() {
  local system_kind installed version root="" chosen="" kind="" assume_plain=OFF
  system_kind=$(expat_kind /)
  installed=$(dpkg-query -W -f='${Version}' libexpat1-dev)
  [ -n "$(apt-cache madison libexpat1-dev)" ] || apt-get update -qq
  for version in $(apt-cache madison libexpat1-dev | awk '{print $3}'); do
    [ "$version" = "$installed" ] && continue
    root=$(unpack_expat "$version")
    kind=$(expat_kind "$root")
    [ -z "$chosen" ] && chosen=$version
    if [ "$kind" != "$system_kind" ]; then chosen=$version; break; fi
  done
  [ -n "$chosen" ] || { echo "build.sh: no other Debian expat than $installed offered" >&2; exit 1; }
  root=$(unpack_expat "$chosen")
  kind=$(expat_kind "$root")
  if [ "$kind" = "$system_kind" ]; then
    [ "$kind" = deferral ] && assume_plain=ON
    echo "build.sh: no Debian expat of the other kind offered; $chosen ($kind) with the" \
         "library built as for an engine without the deferral call" >&2
  else
    echo "build.sh: system expat $installed ($system_kind), testing against $chosen ($kind)" >&2
  fi
  local libdir
  libdir="$PWD/$root/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)"
  cmake --preset other-expat -DEXPAT_INCLUDE_DIR="$PWD/$root/usr/include" \
    -DEXPAT_LIBRARY="$libdir/libexpat.so.1" -DDVEXPXML_ASSUME_NO_REPARSE_DEFERRAL=$assume_plain
  cmake --build --preset other-expat
  LD_LIBRARY_PATH="$libdir" ctest --preset other-expat
}

jobs=$(nproc 2>/dev/null || echo 2)
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$jobs}"
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$jobs}"

case "${1:-test}" in
  run)
    install_missing "${DEPS[@]}"
    cmake --preset default >/dev/null
    cmake --build --preset default
    ./build/default/tools/xmlevents/xmlevents examples/sample.xml
    ;;
  test)
    install_missing "${DEPS[@]}"
    cmake --workflow --preset default
    ;;
  debug)
    install_missing "${DEPS[@]}"
    cmake --workflow --preset debug
    ;;
  bench)
    install_missing "${DEPS[@]}" libxml2-utils time python3
    cmake --preset bench >/dev/null
    cmake --build --preset bench
    bench/run_benchmarks.sh build/bench
    ;;
  ci|ci-debug)
    install_missing "${DEPS[@]}"
    cmake --workflow --preset "$1"
    ;;
  format-check|format)
    install_missing clang-format
    [ "$1" = format ] && exec .ci/format-sources --apply
    exec .ci/format-sources --check
    ;;
  package)
    install_missing "${DEPS[@]}" "${PACKAGE_DEPS[@]}"
    # The reference xmlevents the installed one is compared with: a Debug
    # build, quick to compile and made with other flags than the packages'.
    cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DDVEXPXML_PACKAGE_TESTS=ON >/dev/null
    cmake --build build/package --target xmlevents
    ctest --test-dir build/package -L package --output-on-failure
    ;;
  other-expat)
    install_missing "${DEPS[@]}" dpkg-dev
    other_expat
    ;;
  *)
    echo "usage: ./build.sh [run|test|debug|bench|ci|ci-debug|other-expat|package|format-check|format]" >&2
    exit 2
    ;;
esac
