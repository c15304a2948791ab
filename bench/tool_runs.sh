# SPDX-License-Identifier: MIT
# Sourced by the benchmarks of the tools (xmlevdiff_bench.sh,
# xmlevmerge_bench.sh): timed runs pinned to cores, and generated documents.
# The caller sets before sourcing: work (the scratch directory), cpus (the
# cores for taskset), repeat (runs of each measured command) and
# make_document (bench/make_document of the build).

pin=()
command -v taskset >/dev/null && pin=(taskset -c "$cpus")

# require_built SCRIPT PROGRAM...: exits with status 2 unless every program
# is built.
require_built() {
  local script="$1" program; shift
  for program in "$@"; do
    [ -x "$program" ] || { echo "$script: $program is not built" >&2; exit 2; }
  done
}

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

# ratio A B: A / B to two places (B at least 0.005, so that a run too short
# to time divides by no zero).
ratio() { python3 -c "print(f'{$1 / max($2, 0.005):.2f}')"; }

# document SHAPE MIB FILE: a generated document, unless FILE is there.
document() {
  [ -s "$3" ] || "$make_document" "$1" "$2" > "$3"
}
