#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Compares the binary interface of the built libdvexpxml with the checked-in
# baseline: the exported symbols and the layout of every type the public
# headers define (sizes, members and their offsets, virtual tables), so a
# layout or symbol change fails unless the baseline is updated on purpose.
# Types defined elsewhere (the library's internals, expat's) do not count.
#
# usage: check-abi.sh [--update] LIBRARY PUBLIC_HEADERS_DIR BASELINE SUPPRESSIONS
#   --update rewrites BASELINE from the library instead of comparing.
# Tools: ABIDW and ABIDIFF from the environment, else abidw, abidiff.
# The library needs debug information (a Debug or RelWithDebInfo build).
set -euo pipefail

update=no
if [ "${1:-}" = --update ]; then
  update=yes
  shift
fi
[ $# -eq 4 ] || {
  echo "usage: $0 [--update] LIBRARY PUBLIC_HEADERS_DIR BASELINE SUPPRESSIONS" >&2
  exit 2
}
library=$1
headers=$2
baseline=$3
suppressions=$4
abidw=${ABIDW:-abidw}
abidiff=${ABIDIFF:-abidiff}

if [ $update = yes ]; then
  # Short locations (file names only) keep the baseline free of this
  # machine's paths; abidiff still tells the public types by them.
  "$abidw" --headers-dir "$headers" --drop-private-types --suppressions "$suppressions" \
    --no-corpus-path --no-comp-dir-path --short-locs --type-id-style hash \
    --out-file "$baseline" "$library"
  echo "check-abi: wrote $baseline"
  exit 0
fi

# The comparison takes the same suppressions without their "drop": abidiff
# applies them to the baseline as it reads it too, and dropping the types the
# baseline already lacks makes it fail on the types that named them.
compare_suppressions=$(mktemp "${TMPDIR:-/tmp}/check-abi.XXXXXX")
trap 'rm -f "$compare_suppressions"' EXIT
grep -v '^[[:space:]]*drop[[:space:]]*=' "$suppressions" >"$compare_suppressions"

status=0
"$abidiff" --headers-dir2 "$headers" --suppressions "$compare_suppressions" "$baseline" \
  "$library" || status=$?
if [ $status -ne 0 ]; then
  echo "check-abi: the interface of $library differs from $baseline (abidiff status $status)." >&2
  echo "check-abi: if the change is meant, update the baseline:" \
    "cmake --build <build dir> --target abi-baseline" >&2
  echo "check-abi: once the library is released, such a change needs a new SOVERSION." >&2
  exit 1
fi
echo "check-abi: the interface matches $(basename "$baseline")"
