#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# xmlevdiff_bench.sh [BUILD_DIR] [WORK_DIR]: the cost of xmlevdiff on
# generated documents, as ratios to baselines measured in the same run:
#   pair       two 128 MiB documents, 0.1 % of the events changed: time over
#              one `xmlevents A > /dev/null` (goal <= 1.25) and over the
#              xmlevents + xmlevents + diff -u pipeline (goal <= 0.5); peak RSS
#              over the two inputs' size (goal <= 0.75)
#   identical  two identical 128 MiB documents: peak RSS (goal <= 16 MiB)
#   brief      -q on 128 MiB documents whose first element differs: time over
#              one xmlevents A (it stops at the difference)
#   unrelated  two unrelated 16 MiB documents (goal <= 10 s); 128 MiB records
#              in another order over the same at 16 MiB (goal <= 10)
#   siblings   100,000 siblings of distinct names, one text changed: time over
#              one xmlevents of the document, and at 25,000 and 50,000
#   deep       1,000,000 nested elements, the text inside changed: peak RSS
#              over one xmlevents of the document (each side has its parser)
#   scale      2000 edits at 16, 32, 64 and 128 MiB (time per MiB flat)
# SECTIONS (default all of them) picks some. Inputs are generated under
# WORK_DIR (default $TMPDIR/xmlevdiff-bench) once and kept there. Runs are
# pinned to CPUS (default 8-9) when taskset exists; each command runs REPEAT
# times (default 3; the 128 MiB unrelated pair once) and the fastest run
# counts. Not a test: figures only.
set -euo pipefail
build="${1:-build/bench}"
work="${2:-${TMPDIR:-/tmp}/xmlevdiff-bench}"
cpus="${CPUS:-8-9}"
sections="${SECTIONS:-pair identical brief unrelated siblings deep scale}"
here="$(cd "$(dirname "$0")" && pwd)"
make_document="$build/bench/make_document"
xmlevents="$build/tools/xmlevents/xmlevents"
xmlevdiff="$build/tools/xmlevdiff/xmlevdiff"
repeat="${REPEAT:-3}"
# shellcheck source=bench/tool_runs.sh
. "$here/tool_runs.sh"
require_built xmlevdiff_bench "$make_document" "$xmlevents" "$xmlevdiff"
mkdir -p "$work"
# Runs a command with its output thrown away, in the process measured.
to_null=(sh -c 'exec "$0" "$@" > /dev/null')
wanted() { [[ " $sections " == *" $1 "* ]]; }
shape() {  # shape FILE ARGS...: diff_shapes.py ARGS, unless FILE is there
  local file="$1"; shift
  [ -s "$file" ] || python3 "$here/diff_shapes.py" "$@"
}

if wanted pair || wanted identical || wanted brief; then
  document mixed 128 "$work/a128.xml"
  measure events "${to_null[@]}" "$xmlevents" "$work/a128.xml"
  events_seconds=$seconds events_kib=$kib
  echo "baseline: xmlevents A > /dev/null ${events_seconds} s, peak RSS $((events_kib / 1024)) MiB"
fi

if wanted pair; then
  echo "== pair: 128 MiB, 0.1 % of the events changed"
  [ -s "$work/b128.xml" ] ||
    python3 "$here/mutate_document.py" "$work/a128.xml" "$work/b128.xml" --permille 1 1 > "$work/edits"
  echo "edits: $(cat "$work/edits" 2>/dev/null || echo '?')"
  measure text sh -c "'$xmlevents' '$work/a128.xml' > '$work/a.events'; '$xmlevents' '$work/b128.xml' > '$work/b.events'; diff -u '$work/a.events' '$work/b.events' > '$work/text.diff'"
  text_seconds=$seconds
  rm -f "$work/a.events" "$work/b.events"
  measure pair sh -c "'$xmlevdiff' '$work/a128.xml' '$work/b128.xml' > '$work/events.diff'"
  inputs=$(( $(stat -c %s "$work/a128.xml") + $(stat -c %s "$work/b128.xml") ))
  echo "xmlevdiff ${seconds} s: $(ratio "$seconds" "$events_seconds") x xmlevents A (goal <= 1.25)," \
       "$(ratio "$seconds" "$text_seconds") x the text pipeline's ${text_seconds} s (goal <= 0.50)"
  echo "peak RSS $((kib / 1024)) MiB for $((inputs >> 20)) MiB of input: $(ratio "$kib * 1024" "$inputs") (goal <= 0.75)"
  echo "changed lines: text route $(grep -c '^[-+][^-+]' "$work/text.diff" || true), xmlevdiff $(grep -c '^[-+][^-+]' "$work/events.diff" || true)"
fi

if wanted identical; then
  echo "== identical: two identical 128 MiB documents"
  [ -s "$work/a128copy.xml" ] || cp "$work/a128.xml" "$work/a128copy.xml"
  measure identical "${to_null[@]}" "$xmlevdiff" "$work/a128.xml" "$work/a128copy.xml"
  echo "xmlevdiff ${seconds} s ($(ratio "$seconds" "$events_seconds") x xmlevents A), peak RSS $((kib / 1024)) MiB (goal <= 16)"
fi

if wanted brief; then
  echo "== brief: -q, the first element differs"
  [ -s "$work/first128.xml" ] || sed '0,/P000000/s//Q000000/' "$work/a128.xml" > "$work/first128.xml"
  measure brief "${to_null[@]}" "$xmlevdiff" -q "$work/a128.xml" "$work/first128.xml"
  echo "xmlevdiff -q ${seconds} s: $(ratio "$seconds" "$events_seconds") x xmlevents A, peak RSS $((kib / 1024)) MiB"
fi

if wanted unrelated; then
  echo "== unrelated documents"
  document mixed 16 "$work/mixed16.xml"
  document prose 16 "$work/prose16.xml"
  measure unrelated "${to_null[@]}" "$xmlevdiff" "$work/mixed16.xml" "$work/prose16.xml"
  echo "mixed against prose, 16 MiB: ${seconds} s (goal <= 10 s), peak RSS $((kib / 1024)) MiB"
  shape "$work/shuffled16.xml" shuffle "$work/mixed16.xml" "$work/shuffled16.xml" 7
  measure shuffled16 "${to_null[@]}" "$xmlevdiff" "$work/mixed16.xml" "$work/shuffled16.xml"
  small=$seconds
  echo "records reordered, 16 MiB: ${small} s (goal <= 10 s), peak RSS $((kib / 1024)) MiB"
  document mixed 128 "$work/a128.xml"
  shape "$work/shuffled128.xml" shuffle "$work/a128.xml" "$work/shuffled128.xml" 7
  saved_repeat=$repeat repeat=1
  measure shuffled128 "${to_null[@]}" "$xmlevdiff" "$work/a128.xml" "$work/shuffled128.xml"
  repeat=$saved_repeat
  echo "records reordered, 128 MiB: ${seconds} s, $(ratio "$seconds" "$small") x 16 MiB's (goal <= 10), peak RSS $((kib / 1024)) MiB"
fi

if wanted siblings; then
  echo "== siblings of distinct names, one text changed"
  for count in 25000 50000 100000; do
    shape "$work/siblings$count.xml" siblings "$count" "$work/siblings$count.xml"
    shape "$work/siblings${count}b.xml" siblings "$count" "$work/siblings${count}b.xml" changed
  done
  measure siblings_events "${to_null[@]}" "$xmlevents" "$work/siblings100000.xml"
  base=$seconds
  for count in 25000 50000 100000; do
    measure "siblings$count" "${to_null[@]}" "$xmlevdiff" "$work/siblings$count.xml" "$work/siblings${count}b.xml"
    echo "$count siblings: ${seconds} s"
  done
  echo "100000 siblings: $(ratio "$seconds" "$base") x xmlevents of one (${base} s)"
fi

if wanted deep; then
  echo "== deep: 1,000,000 nested elements, the text inside changed"
  shape "$work/deep.xml" deep 1000000 "$work/deep.xml"
  shape "$work/deepb.xml" deep 1000000 "$work/deepb.xml" changed
  measure deep_events "${to_null[@]}" "$xmlevents" "$work/deep.xml"
  base_kib=$kib
  measure deep "${to_null[@]}" "$xmlevdiff" "$work/deep.xml" "$work/deepb.xml"
  echo "xmlevdiff ${seconds} s, peak RSS $((kib / 1024)) MiB: $(ratio "$kib" "$base_kib") x one xmlevents' $((base_kib / 1024)) MiB (two parsers hold the open elements)"
fi

if wanted scale; then
  echo "== 2000 edits at growing sizes"
  for mib in 16 32 64 128; do
    document mixed "$mib" "$work/a$mib.xml"
    [ -s "$work/e$mib.xml" ] ||
      python3 "$here/mutate_document.py" "$work/a$mib.xml" "$work/e$mib.xml" --edits 2000 2 > /dev/null
    measure "scale$mib" "${to_null[@]}" "$xmlevdiff" "$work/a$mib.xml" "$work/e$mib.xml"
    echo "$mib MiB: ${seconds} s, $(python3 -c "print(f'{$seconds / $mib * 1000:.1f}')") ms per MiB, peak RSS $((kib / 1024)) MiB"
  done
fi
