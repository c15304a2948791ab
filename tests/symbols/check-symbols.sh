#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the shared library's binary interface:
#   - the file is libNAME.so.MAJOR.MINOR.PATCH, its SONAME libNAME.so.MAJOR,
#     and the libNAME.so.MAJOR link beside it leads to the file;
#   - its defined dynamic symbols, demangled, are exactly those in LIST, so an
#     accidental export or a lost one fails.
#
# usage: check-symbols.sh [--update] LIBRARY_FILE SONAME LIST
#   --update rewrites LIST from the library instead of comparing.
# Tools: NM, CXXFILT and READELF from the environment, else nm, c++filt, readelf.
set -euo pipefail

update=no
if [ "${1:-}" = --update ]; then
  update=yes
  shift
fi
[ $# -eq 3 ] || { echo "usage: $0 [--update] LIBRARY_FILE SONAME LIST" >&2; exit 2; }
library=$1
soname=$2
list=$3
nm=${NM:-nm}
cxxfilt=${CXXFILT:-c++filt}
readelf=${READELF:-readelf}

fail() {
  echo "check-symbols: $*" >&2
  exit 1
}

check_names() {
  local file
  file=$(basename "$library")
  [[ $file =~ ^${soname//./\\.}\.[0-9]+\.[0-9]+$ ]] ||
    fail "library file $file is not $soname.MINOR.PATCH"
  local recorded
  recorded=$("$readelf" -d "$library" | sed -n 's/.*(SONAME).*\[\(.*\)\]$/\1/p')
  [ "$recorded" = "$soname" ] || fail "SONAME is '$recorded', expected '$soname'"
  local link
  link="$(dirname "$library")/$soname"
  [ -L "$link" ] || fail "$link is not a symbolic link"
  [ "$(readlink -f "$link")" = "$(readlink -f "$library")" ] ||
    fail "$link leads to $(readlink -f "$link"), not to $file"
}

# One demangled name per line; the binding letter is left out because
# toolchains differ in it (V or u for vague linkage, for example). Left out as
# well, because the toolchain adds them and not this interface: the symbols a
# sanitizer emits (ODR indicators, type info of function types), and weak
# instantiations of standard-library templates that an unoptimised build does
# not inline (the std namespace carries default visibility).
readonly toolchain_symbols='^(__odr_asan[._]|__asan_|__ubsan_|__sanitizer_|__sancov_|_ZT[IS]F|_ZN?K?St)'

exported_symbols() {
  "$nm" -D --defined-only "$library" | awk '{ print $3 }' |
    { grep -Ev "$toolchain_symbols" || true; } |
    "$cxxfilt" | LC_ALL=C sort -u
}

if [ $update = yes ]; then
  exported_symbols >"$list"
  echo "check-symbols: wrote $(wc -l <"$list") symbols to $list"
  exit 0
fi

check_names
actual=$(mktemp)
trap 'rm -f "$actual"' EXIT
exported_symbols >"$actual"
if ! diff -u "$list" "$actual"; then
  fail "exported symbols (+) differ from $list (-); if the change is meant, run: $0 --update $library $soname $list"
fi
echo "check-symbols: $(wc -l <"$actual") symbols as listed; $soname -> $(basename "$library")"
