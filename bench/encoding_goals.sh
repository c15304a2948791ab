#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The goals of the encodings the library decodes itself, measured in one run:
#   - each multibyte encoding parses at >= 0.7 x, each single-byte one at
#     >= 0.9 x its UTF-8 form's rate, at 1 and 16 MiB (decoders/ cases; both
#     forms counted as the UTF-8 form's bytes, so rates compare documents);
#   - a new parser's first document in each of them (about 1 KiB) takes
#     <= 50 us (first/ cases);
#   - the library grows by <= 1.5 MB (text + data, `size`) over BASE_LIB.
#
# usage: bench/encoding_goals.sh BUILD_DIR [BASE_LIB]
#   BUILD_DIR  a release build tree configured with DVEXPXML_BENCH=ON
#   BASE_LIB   the libdvexpxml.so to compare sizes with (none: no size goal)
# Environment: CPU the core to pin the run to (default 2), REPS repetitions
# per case (default 3), STAT median or min of them (default median; min on a
# busy machine).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:?usage: bench/encoding_goals.sh BUILD_DIR [BASE_LIB]}
base_lib=${2:-}
cpu=${CPU:-2}
reps=${REPS:-3}
stat=${STAT:-median}
out=$(mktemp -d "${TMPDIR:-/tmp}/encoding-goals.XXXXXX")
trap 'rm -rf "$out"' EXIT

taskset -c "$cpu" "$build/bench/dvexpxml_bench" --benchmark_filter='^(decoders|first)/' \
  --benchmark_repetitions="$reps" --benchmark_min_time=0.05 --benchmark_enable_random_interleaving=true \
  --benchmark_format=json --benchmark_out="$out/goals.json" --benchmark_out_format=json >/dev/null

lib_size() { size "$1" | awk 'NR == 2 { print $1 + $2 }'; }
library=$(readlink -f "$build/dvexpxml/libdvexpxml.so")
sizes="$(lib_size "$library")"
[ -n "$base_lib" ] && sizes="$sizes $(lib_size "$base_lib")"

python3 - "$stat" "$out/goals.json" $sizes <<'PYTHON'
import json, statistics, sys

SINGLE_BYTE = {"windows-1251", "windows-874"}
stat = sys.argv.pop(1)
runs = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("run_type") != "iteration" or b.get("error_occurred"):
        continue
    runs.setdefault(b["run_name"], []).append(b)

def median(name, key):
    # "min" keeps the best repetition: for a rate the highest, for a time the lowest.
    values = [b[key] for b in runs.get(name, [])]
    if not values:
        return None
    if stat == "min":
        return max(values) if key == "bytes_per_second" else min(values)
    return statistics.median(values)

failed = False
def verdict(ok):
    global failed
    failed |= not ok
    return "ok" if ok else "MISSED"

print("| encoding | shape | size | UTF-8 MB/s | encoded MB/s | ratio | goal | |")
print("|---|---|---:|---:|---:|---:|---:|---|")
for name in sorted({n.rsplit("/", 1)[0] for n in runs if n.startswith("decoders/")}):
    _, case, size = name.split("/")
    encoding, shape = case.rsplit("_", 1)
    utf8 = median(name + "/dvexpxml_utf8", "bytes_per_second")
    encoded = median(name + "/dvexpxml_encoded", "bytes_per_second")
    if not utf8 or not encoded:
        print(f"| {encoding} | {shape} | {size} | | | | | not measured |")
        failed = True
        continue
    goal = 0.9 if encoding in SINGLE_BYTE else 0.7
    ratio = encoded / utf8
    print(f"| {encoding} | {shape} | {size} | {utf8 / 1e6:.0f} | {encoded / 1e6:.0f} | {ratio:.2f} | {goal} | "
          f"{verdict(ratio >= goal)} |")

print()
print("| first document (1 KiB) | us | goal | |")
print("|---|---:|---:|---|")
for name in sorted(n for n in runs if n.startswith("first/")):
    unit = runs[name][0]["time_unit"]
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3}[unit]
    micros = median(name, "real_time") * scale
    encoding = name.split("/")[1]
    check = "" if encoding == "utf-8" else verdict(micros <= 50)
    print(f"| {encoding} | {micros:.1f} | {'' if encoding == 'utf-8' else 50} | {check} |")

if len(sys.argv) > 3:
    grown = int(sys.argv[2]) - int(sys.argv[3])
    print()
    print(f"Library: {int(sys.argv[2])} bytes of text + data, {grown:+d} over the base "
          f"(goal <= 1500000): {verdict(grown <= 1500000)}")
sys.exit(1 if failed else 0)
PYTHON
