#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# xmlevmerge_bench.sh [BUILD_DIR] [WORK_DIR] [MIB]: the figures of xmlevmerge
# on generated documents, against xmlevdiff in the same run:
#   1. three MIB MiB documents (default 128): base, and ours and theirs each
#      with 0.1 % of the events changed at random places (different seeds):
#      wall time of the merge / one xmlevdiff of base and ours (goal <= 1.5)
#      and / one xmlevents of base (to read the first against any xmlevdiff),
#      and peak RSS / the three inputs' combined size (goal <= 1.5);
#   2. three unrelated 16 MiB documents (goal <= 10 s).
# Runs pinned to CPUS (default 8-9) when taskset exists; each command runs
# REPEAT times (default 1) and the fastest run counts. Not a test: figures only.
set -euo pipefail
build="${1:-build/bench}"
work="${2:-${TMPDIR:-/tmp}/xmlevmerge-bench}"
mib="${3:-128}"
cpus="${CPUS:-8-9}"
here="$(cd "$(dirname "$0")" && pwd)"
make_document="$build/bench/make_document"
xmlevdiff="$build/tools/xmlevdiff/xmlevdiff"
xmlevents="$build/tools/xmlevents/xmlevents"
xmlevmerge="$build/tools/xmlevmerge/xmlevmerge"
repeat="${REPEAT:-1}"
# shellcheck source=bench/tool_runs.sh
. "$here/tool_runs.sh"
require_built xmlevmerge_bench "$make_document" "$xmlevdiff" "$xmlevents" "$xmlevmerge"
mkdir -p "$work"

echo "== three $mib MiB documents, 0.1 % of the events changed on each side"
document mixed "$mib" "$work/base.xml"
python3 "$here/mutate_document.py" "$work/base.xml" "$work/ours.xml" --permille 1 1 > /dev/null
python3 "$here/mutate_document.py" "$work/base.xml" "$work/theirs.xml" --permille 1 2 > /dev/null
measure diff sh -c "'$xmlevdiff' '$work/base.xml' '$work/ours.xml' > /dev/null"
diff_seconds=$seconds diff_kib=$kib
measure events sh -c "'$xmlevents' '$work/base.xml' > /dev/null"
events_seconds=$seconds
measure merge sh -c "'$xmlevmerge' -p -q '$work/ours.xml' '$work/base.xml' '$work/theirs.xml' > '$work/merged.xml'; echo \$? > '$work/merge.status'"
inputs=$(( $(stat -c %s "$work/base.xml") + $(stat -c %s "$work/ours.xml") + $(stat -c %s "$work/theirs.xml") ))
echo "xmlevdiff base ours: ${diff_seconds} s, peak RSS $((diff_kib / 1024)) MiB"
echo "xmlevents base: ${events_seconds} s"
echo "xmlevmerge: ${seconds} s (exit $(cat "$work/merge.status")), ratio to xmlevdiff: $(ratio "$seconds" "$diff_seconds") (goal <= 1.50), to xmlevents: $(ratio "$seconds" "$events_seconds")"
echo "xmlevmerge peak RSS: $((kib / 1024)) MiB for $((inputs >> 20)) MiB of input, ratio: $(ratio "$kib * 1024" "$inputs") (goal <= 1.50)"

echo "== three unrelated 16 MiB documents"
document mixed 16 "$work/mixed16.xml"
document prose 16 "$work/prose16.xml"
document markup 16 "$work/markup16.xml"
measure unrelated sh -c "'$xmlevmerge' -p -q '$work/mixed16.xml' '$work/prose16.xml' '$work/markup16.xml' > /dev/null"
echo "xmlevmerge: ${seconds} s (goal <= 10 s), peak RSS $((kib / 1024)) MiB"
