#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the whole measurement: parse throughput of every engine on every shape
# at 1 and 16 MiB, the scaling runs at 1, 16 and 128 MiB, the Shift_JIS and
# windows-1251 documents against their UTF-8 forms, and the 1 GiB streaming
# run; writes the raw JSON and a Markdown report.
#
# usage: bench/run_benchmarks.sh BUILD_DIR [OUT_DIR]
#   BUILD_DIR  a build tree configured with DVEXPXML_BENCH=ON (release build)
#   OUT_DIR    where parse.json, scale.json, encoding.json and report.md go
#              (default BUILD_DIR/bench-results)
# Environment: REPS repetitions per case (default 10), STAT median or min
# (default median), CPU a core to pin the runs to with taskset (default none),
# STREAM_MIB size of the streaming document (default 1024, 0 skips that run).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:?usage: bench/run_benchmarks.sh BUILD_DIR [OUT_DIR]}
out=${2:-$build/bench-results}
reps=${REPS:-10}
stat=${STAT:-median}
stream_mib=${STREAM_MIB:-1024}
bench=$build/bench/dvexpxml_bench
mkdir -p "$out"

pin=()
[ -n "${CPU:-}" ] && pin=(taskset -c "$CPU")

run() {
  local name=$1 filter=$2
  "${pin[@]}" "$bench" --benchmark_filter="$filter" --benchmark_repetitions="$reps" \
    --benchmark_min_time=0.1 --benchmark_enable_random_interleaving=true \
    --benchmark_format=json --benchmark_out="$out/$name.json" --benchmark_out_format=json \
    >/dev/null
}

run parse '^parse/'
run scale '^scale/'
run encoding '^encoding/'

{
  echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //')"
  echo "Cases: $reps repetitions each, interleaved; $stat of the repetitions."
  echo
  python3 bench/report.py --stat "$stat" "$out/parse.json" "$out/scale.json" "$out/encoding.json"
  if [ "$stream_mib" != 0 ]; then
    echo
    bench/stream_1gb.sh "$build" "$stream_mib"
  fi
} | tee "$out/report.md"
