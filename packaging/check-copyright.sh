#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Holds debian/copyright to the files of the source tree: for every file in
# which licensecheck finds a licence, the stanza of debian/copyright that
# covers the file (the last whose Files patterns match it, as DEP-5 says)
# must name that licence. Files in which licensecheck finds none are covered
# by their stanza alone. debian/copyright itself, which quotes every
# licence it names, is not checked against itself.
# usage: check-copyright.sh SOURCE_DIR
# Needs licensecheck; exits 77 (skipped) without it.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 SOURCE_DIR" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$1" && pwd -P)
copyright="$source_dir/debian/copyright"

if ! command -v licensecheck >/dev/null; then
  echo "check-copyright: skipped: licensecheck is not installed (Debian package licensecheck)" >&2
  exit 77
fi

# The stanzas' patterns and licences, in order: patterns[i] holds the Files
# patterns of stanza i (blank-separated), licences[i] its licence's name.
patterns=()
licences=()
read_stanzas() {
  local line field="" files="" licence=""
  while IFS= read -r line || [ -n "$line" ]; do
    if [ -z "$line" ]; then
      [ -n "$files" ] && { patterns+=("$files"); licences+=("$licence"); }
      files="" licence="" field=""
      continue
    fi
    case "$line" in
      Files:*) field=files files=${line#Files:} ;;
      License:*) field=licence licence=$(echo ${line#License:}) ;;
      [[:space:]]*) [ "$field" = files ] && files+=" $line" ;;
      *) field="" ;;
    esac
  done <"$copyright"
  [ -n "$files" ] && { patterns+=("$files"); licences+=("$licence"); }
  [ ${#patterns[@]} -gt 0 ] || { echo "check-copyright: no Files stanza in $copyright" >&2; exit 1; }
}

# The licence debian/copyright gives FILE.
licence_of() {
  local file=$1 i pattern found=""
  for i in "${!patterns[@]}"; do
    for pattern in ${patterns[i]}; do
      # In DEP-5 patterns * and ? match any characters, slashes included, as
      # they do in [[ ]].
      # shellcheck disable=SC2053
      [[ $file == $pattern ]] && found=${licences[i]}
    done
  done
  echo "$found"
}

set -f  # the patterns are words for [[ ]], not globs for the shell
read_stanzas
cd "$source_dir"
mismatches=0
checked=0
while IFS=$'\t' read -r file found; do
  file=${file#./}
  [ "$file" = debian/copyright ] && continue
  checked=$((checked + 1))
  [ "$found" = UNKNOWN ] && continue
  stated=$(licence_of "$file")
  if [ "$found" != "$stated" ]; then
    echo "check-copyright: $file: licensecheck finds '$found', debian/copyright says '${stated:-nothing}'" >&2
    mismatches=$((mismatches + 1))
  fi
done < <(bash "$here/source-files.sh" . |
  xargs -0 licensecheck --check '.*' --machine --shortname-scheme=debian,spdx --lines 0 --)

[ "$checked" -gt 0 ] || { echo "check-copyright: licensecheck reported no file" >&2; exit 1; }
if [ "$mismatches" -gt 0 ]; then
  echo "check-copyright: $mismatches file(s) under another licence than debian/copyright says" >&2
  exit 1
fi
echo "check-copyright: debian/copyright agrees with licensecheck on all $checked files"
