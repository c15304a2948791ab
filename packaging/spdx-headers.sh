#!/usr/bin/env bash
# The licence line every source, script, CMake file and manual page of the
# tree carries near its top, "SPDX-License-Identifier: <licence>", in the
# comment syntax of its kind:
#   C and C++ sources and their templates     // SPDX-License-Identifier: MIT
#   shell, Python, CMake, make, pkg-config    # SPDX-License-Identifier: MIT
#     (scripts: after the #! line)
#   manual pages (roff)                       .\" SPDX-License-Identifier: MIT
#     (after a '\" preprocessor line)
# A file of another kind (documents, expected outputs, corpora, baselines,
# Markdown, JSON, data that may come from elsewhere) is left as it is: the
# tests compare many of them byte for byte, and debian/copyright covers them.
# So are the data directories below (their bytes are what tests read), even
# where a name looks like a source's.
#
# usage: spdx-headers.sh --check|--fix [SOURCE_DIR]
#   --check  lists the files without such a line, exit status 1 if any;
#   --fix    gives each of them the MIT line (a line naming another licence is
#            kept: such a file came from elsewhere).
# SOURCE_DIR defaults to the tree holding this script.
set -euo pipefail

readonly licence=MIT
readonly header_lines=5  # where the line must stand: among the first lines
# Data, never touched whatever the file names look like.
readonly data_globs=('tests/golden/*' 'tests/diff/cases/*' 'fuzz/corpus/*' '*/data/*' 'bench/hostile/*.xml')

usage() {
  echo "usage: $0 --check|--fix [SOURCE_DIR]" >&2
  exit 2
}

[ $# -ge 1 ] && [ $# -le 2 ] || usage
mode=$1
case "$mode" in --check | --fix) ;; *) usage ;; esac
here=$(cd "$(dirname "$0")" && pwd)
source_dir=${2:-$here/..}

# The comment that opens the licence line of FILE ("" when the file is of no
# kind that carries one).
comment_for() {
  local file=$1 glob
  for glob in "${data_globs[@]}"; do
    # shellcheck disable=SC2053  # the glob is a pattern
    [[ $file == $glob ]] && return 0
  done
  case "$file" in
    *.cpp | *.cc | *.c | *.h | *.hpp | *.cpp.in | *.h.in) echo '//' ;;
    *.sh | *.py | *.cmake | *.cmake.in | CMakeLists.txt | */CMakeLists.txt | *.pc.in) echo '#' ;;
    *.[1-8] | *.[1-8].in) echo '.\"' ;;
    *) if [ "$(head -c 2 "$file")" = '#!' ]; then echo '#'; fi ;;
  esac
}

has_licence_line() {
  head -n "$header_lines" "$1" | grep -q 'SPDX-License-Identifier:'
}

# Inserts the line into FILE after its first line when that is a #! line or a
# roff preprocessor line, else before everything.
add_licence_line() {
  local file=$1 comment=$2 line first
  line="$comment SPDX-License-Identifier: $licence"
  first=$(head -n 1 "$file")
  if [[ $first == '#!'* || $first == "'\\\""* ]]; then
    { printf '%s\n%s\n' "$first" "$line"; tail -n +2 "$file"; } >"$file.spdx-new"
  else
    { printf '%s\n' "$line"; cat "$file"; } >"$file.spdx-new"
  fi
  chmod --reference="$file" "$file.spdx-new"
  mv "$file.spdx-new" "$file"
}

cd "$source_dir"
missing=0
while IFS= read -r -d '' file; do
  [ -s "$file" ] || continue
  comment=$(comment_for "$file")
  [ -n "$comment" ] || continue
  has_licence_line "$file" && continue
  if [ "$mode" = --fix ]; then
    add_licence_line "$file" "$comment"
    echo "spdx-headers: $file: added '$comment SPDX-License-Identifier: $licence'"
  else
    echo "spdx-headers: $file: no SPDX-License-Identifier line in its first $header_lines lines" >&2
    missing=$((missing + 1))
  fi
done < <(bash "$here/source-files.sh" .)

if [ "$missing" -gt 0 ]; then
  echo "spdx-headers: $missing file(s) without a licence line; add them with: $0 --fix" >&2
  exit 1
fi
[ "$mode" = --fix ] || echo "spdx-headers: every source, script, CMake file and manual page names its licence"
