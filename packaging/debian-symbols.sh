#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Keeps debian/libdvexpxml1.symbols in step with the exported-symbol list the
# tests check against the library (tests/symbols/libdvexpxml.symbols): both
# must name the same symbols. The package build (dpkg-gensymbols -c4) in turn
# fails when the Debian file and the built library differ.
#
# usage: debian-symbols.sh [--update VERSION] LIST SYMBOLS_FILE
#   without --update: exits 1, showing the difference, unless SYMBOLS_FILE
#     holds exactly the symbols in LIST;
#   --update VERSION: rewrites SYMBOLS_FILE from LIST; symbols already in it
#     keep their version, new ones get VERSION.
# In SYMBOLS_FILE a C++ symbol is written demangled, as in LIST, with the
# (c++) tag; a symbol whose name is not mangled (C linkage) stands as it is.
set -euo pipefail

update_version=""
if [ "${1:-}" = --update ]; then
  [ $# -ge 2 ] || { echo "usage: $0 [--update VERSION] LIST SYMBOLS_FILE" >&2; exit 2; }
  update_version=$2
  shift 2
fi
[ $# -eq 2 ] || { echo "usage: $0 [--update VERSION] LIST SYMBOLS_FILE" >&2; exit 2; }
list=$1
symbols_file=$2

# "NAME<TAB>VERSION" for every symbol line of a Debian symbols file.
symbols_with_versions() {
  sed -n -e 's/^ (c++)"\(.*\)@Base" \([^ ]*\).*$/\1\t\2/p' \
         -e 's/^ \([A-Za-z_][A-Za-z0-9_]*\)@Base \([^ ]*\).*$/\1\t\2/p' "$1"
}

entry_for() {
  local name=$1 version=$2
  if [[ $name =~ ^[A-Za-z_][A-Za-z0-9_]*$ ]]; then
    printf ' %s@Base %s\n' "$name" "$version"
  else
    printf ' (c++)"%s@Base" %s\n' "$name" "$version"
  fi
}

if [ -n "$update_version" ]; then
  header=$(grep -v '^ ' "$symbols_file")  # the library line and its meta-information
  declare -A known=()
  while IFS=$'\t' read -r name version; do
    known[$name]=$version
  done < <(symbols_with_versions "$symbols_file")
  {
    echo "$header"
    while IFS= read -r name; do
      entry_for "$name" "${known[$name]:-$update_version}"
    done <"$list"
  } >"$symbols_file.new"
  mv "$symbols_file.new" "$symbols_file"
  echo "debian-symbols: wrote $(wc -l <"$list") symbols to $symbols_file"
  exit 0
fi

entries=$(grep -c '^ ' "$symbols_file" || true)
parsed=$(symbols_with_versions "$symbols_file" | wc -l)
[ "$entries" -eq "$parsed" ] ||
  { echo "debian-symbols: $symbols_file has $((entries - parsed)) line(s) this check cannot read" >&2; exit 1; }
if ! diff -u "$list" <(symbols_with_versions "$symbols_file" | cut -f1 | LC_ALL=C sort -u); then
  echo "debian-symbols: $symbols_file (+) names other symbols than $list (-);" \
       "if the list is right, run: $0 --update VERSION $list $symbols_file" >&2
  exit 1
fi
echo "debian-symbols: $symbols_file names the $(wc -l <"$list") symbols of $list"
