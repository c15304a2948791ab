#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Long tokens fed in small pieces: xmlevents time and peak memory for a
# document holding one long token of each kind, whole and at 64 KiB and
# 8 KiB pieces, and the per-byte cost of one long comment from 1 to 128 MiB
# at 64 KiB pieces. Prints Markdown tables with the goals checked:
#   time at 64 KiB and 8 KiB pieces <= 2 x the whole-document time
#   peak memory <= 4 x the token
#   cost per byte of the comment at 128 MiB <= 1.10 x at 1 MiB
#
# usage: bench/long_tokens.sh BUILD_DIR [MIB]
#   BUILD_DIR  a build tree with tools/xmlevents/xmlevents (a release build)
#   MIB        token size of the first table (default 32)
# Environment: CPU cores to pin the runs to with taskset (default none),
# REPS runs per cell, the fastest counts (default 3), SCALE_MIB the sizes of
# the comment row (default "1 8 32 128").
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:?usage: bench/long_tokens.sh BUILD_DIR [MIB]}
mib=${2:-32}
reps=${REPS:-3}
scale_mib=${SCALE_MIB:-1 8 32 128}
xmlevents=$build/tools/xmlevents/xmlevents
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

pin=()
[ -n "${CPU:-}" ] && pin=(taskset -c "$CPU")

# make_doc KIND MIB FILE: a document whose one long token of KIND holds MIB
# MiB, with a line end every 62 bytes (as long texts have).
make_doc() {
  python3 - "$1" "$2" "$3" <<'PY'
import sys
kind, mib, path = sys.argv[1], int(sys.argv[2]), sys.argv[3]
line = b"abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXY\n"  # 62 bytes
body = line * ((mib << 20) // len(line))
shapes = {
    "comment": (b"<d><!--", b"--></d>\n"),
    "attribute": (b"<d a='", b"'/>\n"),
    "pi": (b"<d><?pi ", b"?></d>\n"),
    "entity": (b"<!DOCTYPE d [<!ENTITY e '", b"'>]>\n<d/>\n"),
    "cdata": (b"<d><![CDATA[", b"]]></d>\n"),
    "text": (b"<d>", b"</d>\n"),
}
head, tail = shapes[kind]
with open(path, "wb") as f:
    f.write(head + body + tail)
PY
}

# run_once FILE CHUNK: "seconds kib" of one run (events to /dev/null); the
# seconds from the shell's clock, finer than /usr/bin/time's.
run_once() {
  local start end kib
  start=$EPOCHREALTIME
  kib=$({ "${pin[@]}" /usr/bin/time -f '%M' "$xmlevents" -c "$2" "$1" >/dev/null; } 2>&1 | tail -1)
  end=$EPOCHREALTIME
  awk -v a="$start" -v b="$end" -v k="$kib" 'BEGIN{printf "%.4f %d\n", b - a, k}'
}

# measure FILE CHUNK: "seconds kib", the least of each over REPS runs.
measure() {
  local i
  for i in $(seq "$reps"); do run_once "$1" "$2"; done |
    awk 'NR == 1 || $1 < s {s = $1} NR == 1 || $2 < k {k = $2} END {printf "%.4f %d\n", s, k}'
}

whole=1073741824
verdict() { awk "BEGIN{ok = ($1); print (ok ? \"PASS\" : \"FAIL\")}"; }

echo "**Long tokens of $mib MiB** — xmlevents seconds (× whole); peak memory MiB (× token)"
echo
echo "| token | whole | 64 KiB pieces | 8 KiB pieces | peak whole | peak in pieces | result |"
echo "|---|---:|---:|---:|---:|---:|---|"
for kind in comment attribute pi entity cdata text; do
  doc=$work/$kind.xml
  make_doc "$kind" "$mib" "$doc"
  read -r w_s w_k < <(measure "$doc" $whole)
  read -r a_s a_k < <(measure "$doc" 65536)
  read -r b_s b_k < <(measure "$doc" 8192)
  peak=$(( a_k > b_k ? a_k : b_k ))
  base=$(awk -v w="$w_s" 'BEGIN{print (w > 0.01 ? w : 0.01)}')
  ok="$a_s <= 2 * $base && $b_s <= 2 * $base && $peak <= 4 * $mib * 1024"
  awk -v kind="$kind" -v w="$w_s" -v a="$a_s" -v b="$b_s" -v base="$base" -v wk="$w_k" -v k="$peak" \
      -v mib="$mib" -v r="$(verdict "$ok")" 'BEGIN{
    printf "| %s | %.3f | %.3f (%.2f) | %.3f (%.2f) | %.0f (%.2f) | %.0f (%.2f) | %s |\n",
      kind, w, a, a / base, b, b / base, wk / 1024, wk / 1024 / mib, k / 1024, k / 1024 / mib, r }'
  rm -f "$doc"
done

echo
echo "**One comment at 64 KiB pieces** — seconds, nanoseconds per byte (× at the smallest size)"
echo
# The cost of starting the program, taken off every row.
echo '<d/>' >"$work/empty.xml"
read -r start_s _ < <(measure "$work/empty.xml" 65536)
echo "| comment MiB | seconds | ns per byte (start-up of $start_s s off) | growth |"
echo "|---:|---:|---:|---:|"
first=""
for size in $scale_mib; do
  doc=$work/scale.xml
  make_doc comment "$size" "$doc"
  read -r s _ < <(measure "$doc" 65536)
  per=$(awk -v s="$s" -v z="$start_s" -v m="$size" 'BEGIN{printf "%.3f", (s - z) * 1e9 / (m * 1048576)}')
  [ -z "$first" ] && first=$per
  awk -v m="$size" -v s="$s" -v p="$per" -v f="$first" 'BEGIN{printf "| %d | %.3f | %.3f | %.3f |\n", m, s, p, p / f}'
  last=$per
  rm -f "$doc"
done
echo
echo "Growth of the cost per byte, largest over smallest comment: $(awk -v l="$last" -v f="$first" 'BEGIN{printf "%.3f", l / f}') (goal ≤ 1.10): $(verdict "$last <= 1.10 * $first")"
