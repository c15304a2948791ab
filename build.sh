#!/usr/bin/env bash
# One-stop set-up for a fresh Debian machine: installs the Debian packages the
# build needs (when missing), configures, builds, and then
#   ./build.sh run    runs xmlevents on the bundled example document
#   ./build.sh test   builds and runs every test (cmake --workflow --preset default)
#   ./build.sh debug  the same under AddressSanitizer + UndefinedBehaviorSanitizer
#   ./build.sh bench  release build; parse-throughput tables and the 1 GB streaming run
#   ./build.sh ci | ci-debug   test | debug with warnings as errors (what .ci/run runs)
#   ./build.sh package  builds the Debian packages from debian/ and tests them
#                       (ctest -L package; also installs dpkg-dev debhelper lintian)
#   ./build.sh format-check    lists the C++ sources clang-format would change
#   ./build.sh format          applies clang-format (.clang-format) to them
set -euo pipefail
cd "$(dirname "$0")"

DEPS=(cmake ninja-build g++ pkg-config libexpat1-dev libgtest-dev libgmock-dev
      libbenchmark-dev libxml2-dev libpugixml-dev abigail-tools)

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
    install_missing "${DEPS[@]}" dpkg-dev debhelper lintian
    cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DDVEXPXML_PACKAGE_TESTS=ON >/dev/null
    cmake --build build/package --target xmlevents
    ctest --test-dir build/package -L package --output-on-failure
    ;;
  *)
    echo "usage: ./build.sh [run|test|debug|bench|ci|ci-debug|package|format-check|format]" >&2
    exit 2
    ;;
esac
