#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Prints the files of the source tree DIR, relative to it and each ended by a
# NUL: in a git checkout the files git knows or would add (uncommitted ones
# included, ignored ones not, deleted ones not); elsewhere (an unpacked source
# package) every file but what a build leaves: build/, obj-*/ and the
# packages' staging directories under debian/.
# usage: source-files.sh DIR
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 DIR" >&2; exit 2; }
dir=$(cd "$1" && pwd -P)
cd "$dir"

if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$dir" ]; then
  git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do
      [ -e "$file" ] && printf '%s\0' "$file"
    done
  exit 0
fi

find . \( -path ./build -o -path './obj-*' -o -path ./.git \
          -o \( -path './debian/*' -type d ! -path ./debian/source ! -path ./debian/tests \) \) -prune \
       -o -type f \
       ! -path ./debian/files ! -path './debian/*.substvars' ! -path ./debian/debhelper-build-stamp \
       -printf '%P\0' | sort -z
