#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# xmlevdiff_keyed_bench.sh [BUILD_DIR] [WORK_DIR]: xmlevdiff matching keyed
# records across reorders. A document of RECORDS keyed records (default
# 200000, about 30 MiB) against a version with CHANGES records changed
# (default 100), once in the same order and once with every record shuffled:
#   1. --key=record@id --ignore-order=records: the shuffled pair must show the
#      changed records only (one hunk each), in <= 2 x the time of the
#      unshuffled pair measured in the same run;
#   2. --key=record@id alone: every record out of order is shown once, as
#      moved; its time against the unshuffled pair's, for the record.
# Runs pinned to CPUS (default 8-9) when taskset exists; the two pairs run in
# turn REPEAT times (default 5) and the fastest run of each counts. Not a
# test: figures only.
set -euo pipefail
build="${1:-build/bench}"
work="${2:-${TMPDIR:-/tmp}/xmlevdiff-keyed-bench}"
cpus="${CPUS:-8-9}"
records="${RECORDS:-200000}"
changes="${CHANGES:-100}"
repeat="${REPEAT:-5}"
here="$(cd "$(dirname "$0")" && pwd)"
xmlevdiff="$build/tools/xmlevdiff/xmlevdiff"
[ -x "$xmlevdiff" ] || { echo "xmlevdiff_keyed_bench: $xmlevdiff is not built" >&2; exit 2; }
mkdir -p "$work"
pin=()
command -v taskset >/dev/null && pin=(taskset -c "$cpus")

# once NAME OUTPUT COMMAND...: one run with its output in OUTPUT; sets $s
# (wall time) and $k (peak RSS in KiB).
once() {
  local name="$1" output="$2"; shift 2
  /usr/bin/time -f "%e %M" -o "$work/time.$name" "${pin[@]}" "$@" > "$output" || true
  read -r s k < <(tail -n 1 "$work/time.$name")
}

# faster A B: whether the time A is below B.
faster() { python3 -c "import sys; sys.exit(0 if $1 < $2 else 1)"; }

# compare OPTIONS...: the unshuffled pair and the shuffled one under OPTIONS,
# run in turn $repeat times so that the machine's load weighs on both alike;
# sets $in_order and $shuffled (the fastest wall times) and $kib (the largest
# peak RSS of the shuffled pair), the outputs in $work/in_order.diff and
# $work/shuffled.diff.
compare() {
  local run
  in_order="" shuffled="" kib=0
  for ((run = 0; run < repeat; ++run)); do
    once in_order "$work/in_order.diff" "$xmlevdiff" "$@" "$a" "$b"
    if [ -z "$in_order" ] || faster "$s" "$in_order"; then in_order=$s; fi
    once shuffled "$work/shuffled.diff" "$xmlevdiff" "$@" "$a" "$shuffled_file"
    if [ -z "$shuffled" ] || faster "$s" "$shuffled"; then shuffled=$s; fi
    if [ "$k" -gt "$kib" ]; then kib=$k; fi
  done
}

a="$work/a.xml" b="$work/b.xml" shuffled_file="$work/shuffled.xml"
python3 "$here/keyed_records.py" "$a" "$b" "$shuffled_file" --records "$records" --changes "$changes" > "$work/changed"
echo "== $records records ($(( $(stat -c %s "$a") >> 20 )) MiB), $changes changed"

compare --key=record@id --ignore-order=records
hunks=$(grep -c '^@@ ' "$work/shuffled.diff" || true)
shown=$(grep -o 'record\[@id="r[0-9]*"\]' "$work/shuffled.diff" | sed 's/.*"\(r[0-9]*\)".*/\1/' | sort -u)
echo "set: in order ${in_order} s, shuffled ${shuffled} s, ratio $(python3 -c "print(f'{$shuffled / $in_order:.2f}')") (goal <= 2.00), peak RSS $((kib / 1024)) MiB"
echo "set: shuffled pair shows $hunks hunks, $(wc -l < "$work/shuffled.diff") lines; records named: $(echo "$shown" | grep -c . || true) (changed: $changes)"
if [ "$shown" = "$(sort "$work/changed")" ]; then echo "set: the records shown are exactly the changed ones"; else echo "set: the records shown differ from the changed ones"; fi

compare --key=record@id
echo "key: in order ${in_order} s, shuffled ${shuffled} s, ratio $(python3 -c "print(f'{$shuffled / $in_order:.2f}')"), $(grep -c '(moved' "$work/shuffled.diff" || true) hunks marked moved"
once plain "$work/plain.diff" "$xmlevdiff" "$a" "$shuffled_file"
echo "without --key: shuffled $s s, $(wc -l < "$work/plain.diff") lines of diff"
