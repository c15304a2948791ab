#!/usr/bin/env bash
# Builds and runs the consumer with nothing but what pkg-config reports for
# the installed tree PREFIX.
# usage: pkg_config_consumer.sh PREFIX SOURCE WORK_DIR CXX [EXTRA_FLAGS]
set -euo pipefail
[ $# -ge 4 ] || { echo "usage: $0 PREFIX SOURCE WORK_DIR CXX [EXTRA_FLAGS]" >&2; exit 2; }
prefix=$1
source=$2
work_dir=$3
cxx=$4
read -r -a extra_flags <<<"${5:-}"

pc_file=$(find "$prefix" -name dvexpxml.pc -print -quit)
[ -n "$pc_file" ] || { echo "pkg_config_consumer: no dvexpxml.pc below $prefix" >&2; exit 1; }
export PKG_CONFIG_PATH
PKG_CONFIG_PATH="$(dirname "$pc_file")${PKG_CONFIG_PATH:+:$PKG_CONFIG_PATH}"

read -r -a pc_flags <<<"$(pkg-config --cflags --libs dvexpxml)"
echo "pkg_config_consumer: pkg-config dvexpxml $(pkg-config --modversion dvexpxml): ${pc_flags[*]}"

rm -rf "$work_dir"
mkdir -p "$work_dir"
"$cxx" -std=c++17 -Wall -Wextra -Wpedantic "${extra_flags[@]}" \
  "$source" -o "$work_dir/consumer" "${pc_flags[@]}"
"$work_dir/consumer"
