#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# xmlevdiff_bench.sh [BUILD_DIR] [WORK_DIR]: the figures of xmlevdiff on
# generated documents, against the text route in the same run:
#   1. two 128 MiB documents, 0.1 % of the events changed at random places:
#      wall time of xmlevdiff / (xmlevents A > a; xmlevents B > b; diff -u a b)
#      (goal <= 0.5), and peak RSS / the two inputs' combined size (goal <= 1.5);
#   2. two unrelated 16 MiB documents (goal <= 10 s);
#   3. a fixed number of changes at 16, 32, 64 and 128 MiB (time grows linearly).
# Runs pinned to CPUS (default 8-11) when taskset exists; each command runs
# REPEAT times (default 3) and the fastest run counts, so that other work on
# the machine disturbs the figures less. Not a test: figures only.
set -euo pipefail
build="${1:-build/bench}"
work="${2:-${TMPDIR:-/tmp}/xmlevdiff-bench}"
cpus="${CPUS:-8-11}"
here="$(cd "$(dirname "$0")" && pwd)"
make_document="$build/bench/make_document"
xmlevents="$build/tools/xmlevents/xmlevents"
xmlevdiff="$build/tools/xmlevdiff/xmlevdiff"
for program in "$make_document" "$xmlevents" "$xmlevdiff"; do
  [ -x "$program" ] || { echo "xmlevdiff_bench: $program is not built" >&2; exit 2; }
done
mkdir -p "$work"
pin=()
command -v taskset >/dev/null && pin=(taskset -c "$cpus")

repeat="${REPEAT:-3}"

# measure NAME COMMAND...: runs it $repeat times; sets $seconds (the fastest
# wall time) and $kib (the largest peak RSS).
measure() {
  local name="$1"; shift
  local run s k
  seconds="" kib=0
  for ((run = 0; run < repeat; ++run)); do
    /usr/bin/time -f "%e %M" -o "$work/time.$name" "${pin[@]}" "$@" || true
    read -r s k < <(tail -n 1 "$work/time.$name")
    if [ -z "$seconds" ] || python3 -c "import sys; sys.exit(0 if $s < $seconds else 1)"; then seconds=$s; fi
    if [ "$k" -gt "$kib" ]; then kib=$k; fi
  done
}

document() {  # document SHAPE MIB FILE
  [ -s "$3" ] || "$make_document" "$1" "$2" > "$3"
}

echo "== 128 MiB, 0.1 % of the events changed"
document mixed 128 "$work/a128.xml"
python3 "$here/mutate_document.py" "$work/a128.xml" "$work/b128.xml" --permille 1 1 > "$work/edits"
echo "edits: $(cat "$work/edits")"
measure text sh -c "'$xmlevents' '$work/a128.xml' > '$work/a.events'; '$xmlevents' '$work/b128.xml' > '$work/b.events'; diff -u '$work/a.events' '$work/b.events' > '$work/text.diff'"
text_seconds=$seconds
measure xmlevdiff sh -c "'$xmlevdiff' '$work/a128.xml' '$work/b128.xml' > '$work/events.diff'"
inputs=$(( $(stat -c %s "$work/a128.xml") + $(stat -c %s "$work/b128.xml") ))
rm -f "$work/a.events" "$work/b.events"
echo "text route: ${text_seconds} s   xmlevdiff: ${seconds} s   ratio: $(python3 -c "print(f'{$seconds / $text_seconds:.2f}')") (goal <= 0.50)"
echo "xmlevdiff peak RSS: $((kib / 1024)) MiB for $((inputs >> 20)) MiB of input   ratio: $(python3 -c "print(f'{$kib * 1024 / $inputs:.2f}')") (goal <= 1.50)"
echo "changed lines: text route $(grep -c '^[-+][^-+]' "$work/text.diff" || true), xmlevdiff $(grep -c '^[-+][^-+]' "$work/events.diff" || true)"

echo "== two unrelated 16 MiB documents"
document mixed 16 "$work/mixed16.xml"
document prose 16 "$work/prose16.xml"
measure unrelated sh -c "'$xmlevdiff' '$work/mixed16.xml' '$work/prose16.xml' > /dev/null"
echo "xmlevdiff: ${seconds} s (goal <= 10 s), peak RSS $((kib / 1024)) MiB"

echo "== 2000 edits at growing sizes"
for mib in 16 32 64 128; do
  document mixed "$mib" "$work/a$mib.xml"
  python3 "$here/mutate_document.py" "$work/a$mib.xml" "$work/e$mib.xml" --edits 2000 2 > /dev/null
  measure "scale$mib" sh -c "'$xmlevdiff' '$work/a$mib.xml' '$work/e$mib.xml' > /dev/null"
  echo "$mib MiB: ${seconds} s, $(python3 -c "print(f'{$seconds / $mib * 1000:.1f}')") ms per MiB, peak RSS $((kib / 1024)) MiB"
done
