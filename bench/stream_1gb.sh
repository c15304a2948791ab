#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End-to-end streaming check: xmlevents on a generated document of about
# 1 GiB, its events written to /dev/null, read once from the file and once
# from a pipe, and `xmllint --stream --noout` on the same file for comparison.
# Prints wall time, CPU time, throughput and peak resident memory of each run
# (measured with GNU time) as a Markdown table, then the two goals:
# xmlevents stays within 8 MiB of peak memory and is at least as fast as
# xmllint's streaming reader.
#
# usage: bench/stream_1gb.sh BUILD_DIR [MIB] [SHAPE]
#   BUILD_DIR  a build tree with tools/xmlevents/xmlevents and bench/make_document
#   MIB        document size in MiB (default 1024)
#   SHAPE      benchmark shape (default mixed, the realistic one)
# Environment: REPEAT (default 3) runs of each command, the fastest counted;
# TMPDIR for the document (it needs MIB of free space; removed afterwards).
# Needs GNU time (Debian `time`) and xmllint (Debian `libxml2-utils`).
set -euo pipefail

build=${1:?usage: bench/stream_1gb.sh BUILD_DIR [MIB] [SHAPE]}
mib=${2:-1024}
shape=${3:-mixed}
repeat=${REPEAT:-3}

xmlevents=$build/tools/xmlevents/xmlevents
make_document=$build/bench/make_document
gnu_time=/usr/bin/time
rss_goal_kib=$((8 * 1024))

for tool in "$xmlevents" "$make_document"; do
  [ -x "$tool" ] || { echo "stream_1gb.sh: $tool not built" >&2; exit 2; }
done
[ -x "$gnu_time" ] || { echo "stream_1gb.sh: needs GNU time (Debian package time)" >&2; exit 2; }
command -v xmllint >/dev/null || { echo "stream_1gb.sh: needs xmllint (Debian package libxml2-utils)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/stream_1gb.XXXXXX")
trap 'rm -rf "$work"' EXIT
doc=$work/$shape-$mib.xml
"$make_document" "$shape" "$mib" >"$doc"
# The freshly written document is flushed before anything is timed, so the
# kernel's write-back does not run during the first runs.
sync "$doc"
bytes=$(stat -c %s "$doc")

# GNU time's report of the last timed command: wall, user and system
# seconds and peak resident set size in KiB.
timed() { "$gnu_time" -f '%e %U %S %M' -o "$work/time.txt" "$@"; }
run_file() { timed "$xmlevents" "$doc" >/dev/null; }
# The pipe's reader is timed alone: `cat` runs outside GNU time.
run_pipe() { cat "$doc" | timed "$xmlevents" - >/dev/null; }
run_xmllint() { timed xmllint --stream --noout "$doc"; }

# record NAME: runs run_NAME once and keeps the fastest run's wall and CPU
# seconds and the highest peak RSS of all its runs.
declare -A wall cpu rss
record() {
  local name=$1 w u s m c
  "run_$name" || { echo "stream_1gb.sh: run $name failed" >&2; exit 1; }
  read -r w u s m <"$work/time.txt"
  c=$(awk -v u="$u" -v s="$s" 'BEGIN { printf "%.2f", u + s }')
  if [ -z "${wall[$name]:-}" ] || awk -v a="$w" -v b="${wall[$name]}" 'BEGIN { exit !(a < b) }'; then
    wall[$name]=$w
    cpu[$name]=$c
  fi
  if [ "$m" -gt "${rss[$name]:-0}" ]; then rss[$name]=$m; fi
}

# The three commands take turns, so that a slower stretch of the machine
# falls on all of them alike.
for _ in $(seq "$repeat"); do
  record file
  record pipe
  record xmllint
done

row() {
  local label=$1 name=$2
  awk -v l="$label" -v w="${wall[$name]}" -v c="${cpu[$name]}" -v m="${rss[$name]}" -v b="$bytes" \
    'BEGIN { printf "| %s | %.2f | %.2f | %.0f | %.1f |\n", l, w, c, b / 1e6 / w, m / 1024 }'
}
verdict() { if "$@"; then echo PASS; else echo FAIL; fi; }
faster() { awk -v a="${wall[$1]}" -v b="${wall[xmllint]}" 'BEGIN { exit !(a <= b) }'; }

echo "**Streaming $shape, $mib MiB ($bytes bytes), $(nproc) cores, fastest of $repeat runs**"
echo
echo "| run | wall s | CPU s | MB/s | peak RSS MiB |"
echo "|---|---|---|---|---|"
row "xmlevents FILE >/dev/null" file
row "cat FILE \| xmlevents - >/dev/null" pipe
row "xmllint --stream --noout FILE" xmllint
echo
echo "| goal | result |"
echo "|---|---|"
echo "| xmlevents from a file: peak RSS ≤ 8 MiB | $(verdict test "${rss[file]}" -le $rss_goal_kib) |"
echo "| xmlevents from a pipe: peak RSS ≤ 8 MiB | $(verdict test "${rss[pipe]}" -le $rss_goal_kib) |"
echo "| xmlevents from a file at least as fast as xmllint --stream | $(verdict faster file) |"
echo "| xmlevents from a pipe at least as fast as xmllint --stream | $(verdict faster pipe) |"
