#!/usr/bin/env bash
# xmlevdiff_keyed_bench.sh [BUILD_DIR] [WORK_DIR]: xmlevdiff matching keyed
# records across reorders. A document of RECORDS keyed records (default
# 200000, about 30 MiB) against a version with CHANGES records changed
# (default 100), once in the same order and once with every record shuffled:
#   1. --key=record@id --ignore-order=records: the shuffled pair must show the
#      changed records only (one hunk each), in <= 2 x the time of the
#      unshuffled pair measured in the same run;
#   2. --key=record@id alone: every record out of order is shown once, as
#      moved; its time against the unshuffled pair's, for the record.
# Runs pinned to CPUS (default 8-9) when taskset exists; each command runs
# REPEAT times (default 3) and the fastest run counts. Not a test: figures only.
set -euo pipefail
build="${1:-build/bench}"
work="${2:-${TMPDIR:-/tmp}/xmlevdiff-keyed-bench}"
cpus="${CPUS:-8-9}"
records="${RECORDS:-200000}"
changes="${CHANGES:-100}"
repeat="${REPEAT:-3}"
here="$(cd "$(dirname "$0")" && pwd)"
xmlevdiff="$build/tools/xmlevdiff/xmlevdiff"
[ -x "$xmlevdiff" ] || { echo "xmlevdiff_keyed_bench: $xmlevdiff is not built" >&2; exit 2; }
mkdir -p "$work"
pin=()
command -v taskset >/dev/null && pin=(taskset -c "$cpus")

# measure NAME OUTPUT COMMAND...: runs it $repeat times with its output in
# OUTPUT; sets $seconds (the fastest wall time) and $kib (the largest peak RSS).
measure() {
  local name="$1" output="$2"; shift 2
  local run s k
  seconds="" kib=0
  for ((run = 0; run < repeat; ++run)); do
    /usr/bin/time -f "%e %M" -o "$work/time.$name" "${pin[@]}" "$@" > "$output" || true
    read -r s k < <(tail -n 1 "$work/time.$name")
    if [ -z "$seconds" ] || python3 -c "import sys; sys.exit(0 if $s < $seconds else 1)"; then seconds=$s; fi
    if [ "$k" -gt "$kib" ]; then kib=$k; fi
  done
}

a="$work/a.xml" b="$work/b.xml" shuffled="$work/shuffled.xml"
python3 "$here/keyed_records.py" "$a" "$b" "$shuffled" --records "$records" --changes "$changes" > "$work/changed"
echo "== $records records ($(( $(stat -c %s "$a") >> 20 )) MiB), $changes changed"

set_options=(--key=record@id --ignore-order=records)
measure in_order "$work/in_order.diff" "$xmlevdiff" "${set_options[@]}" "$a" "$b"
in_order=$seconds
measure shuffled "$work/shuffled.diff" "$xmlevdiff" "${set_options[@]}" "$a" "$shuffled"
hunks=$(grep -c '^@@ ' "$work/shuffled.diff" || true)
shown=$(grep -o 'record\[@id="r[0-9]*"\]' "$work/shuffled.diff" | sort -u | sed 's/.*"\(r[0-9]*\)".*/\1/' | sort)
echo "set: in order ${in_order} s, shuffled ${seconds} s, ratio $(python3 -c "print(f'{$seconds / $in_order:.2f}')") (goal <= 2.00), peak RSS $((kib / 1024)) MiB"
echo "set: shuffled pair shows $hunks hunks, $(wc -l < "$work/shuffled.diff") lines; records named: $(echo "$shown" | grep -c . || true) (changed: $changes)"
if [ "$shown" = "$(sort "$work/changed")" ]; then echo "set: the records shown are exactly the changed ones"; else echo "set: the records shown differ from the changed ones"; fi

measure key_in_order "$work/key_in_order.diff" "$xmlevdiff" --key=record@id "$a" "$b"
key_in_order=$seconds
measure key_shuffled "$work/key_shuffled.diff" "$xmlevdiff" --key=record@id "$a" "$shuffled"
echo "key: in order ${key_in_order} s, shuffled ${seconds} s, ratio $(python3 -c "print(f'{$seconds / $key_in_order:.2f}')"), $(grep -c '(moved)$' "$work/key_shuffled.diff" || true) hunks marked moved"
measure plain_shuffled "$work/plain_shuffled.diff" "$xmlevdiff" "$a" "$shuffled"
echo "without --key: shuffled ${seconds} s, $(wc -l < "$work/plain_shuffled.diff") lines of diff"
