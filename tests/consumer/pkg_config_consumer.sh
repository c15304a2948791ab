#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds and runs the consumer with nothing but what pkg-config reports for
# the installed tree PREFIX. The tree may lie elsewhere than the prefix it was
# configured for (dvexpxml.pc names that one): its prefix is given to
# pkg-config with --define-variable. Installed with the prefix /usr, the file
# must give no flags but -ldvexpxml: expat's library is the library's own
# (Requires.private), and /usr's directories are the system's.
# usage: pkg_config_consumer.sh PREFIX SOURCE WORK_DIR CXX [EXTRA_FLAGS]
set -euo pipefail
[ $# -ge 4 ] || { echo "usage: $0 PREFIX SOURCE WORK_DIR CXX [EXTRA_FLAGS]" >&2; exit 2; }
prefix=$1
source=$2
work_dir=$3
cxx=$4
read -r -a extra_flags <<<"${5:-}"

fail() {
  echo "pkg_config_consumer: $*" >&2
  exit 1
}

pc_file=$(find "$prefix" -name dvexpxml.pc -print -quit)
[ -n "$pc_file" ] || fail "no dvexpxml.pc below $prefix"
export PKG_CONFIG_PATH
PKG_CONFIG_PATH="$(dirname "$pc_file")${PKG_CONFIG_PATH:+:$PKG_CONFIG_PATH}"

# flags_for PREFIX OPTION: what pkg-config prints for the tree installed in
# PREFIX, blanks trimmed.
flags_for() {
  local flags
  flags=$(pkg-config --define-variable=prefix="$1" "$2" dvexpxml)
  echo $flags
}

system_cflags=$(flags_for /usr --cflags)
system_libs=$(flags_for /usr --libs)
[ -z "$system_cflags" ] || fail "installed in /usr, --cflags would print: $system_cflags"
[ "$system_libs" = "-ldvexpxml" ] || fail "installed in /usr, --libs would print: $system_libs"

read -r -a pc_flags <<<"$(flags_for "$prefix" --cflags) $(flags_for "$prefix" --libs)"
echo "pkg_config_consumer: pkg-config dvexpxml $(pkg-config --modversion dvexpxml): ${pc_flags[*]}"

rm -rf "$work_dir"
mkdir -p "$work_dir"
"$cxx" -std=c++17 -Wall -Wextra -Wpedantic "${extra_flags[@]}" \
  "$source" -o "$work_dir/consumer" "${pc_flags[@]}"
"$work_dir/consumer"
