#!/usr/bin/env bash
# Builds the Debian packages the way Debian builds them and proves that they
# work, without touching this machine's own package database:
#
#   1. a clean copy of the source tree (its git files, or the tree without
#      build/) is built with `dpkg-buildpackage -us -uc -b` (tests off:
#      DEB_BUILD_OPTIONS=nocheck), which also fails on any difference between
#      debian/libdvexpxml1.symbols and the library; a second copy, under
#      another name, must give the same packages bit for bit, whose version
#      stamp carries the date of debian/changelog;
#   2. `lintian --fail-on error,warning` passes on every package built;
#   3. `dpkg --root` installs them into an empty scratch root (dependencies on
#      the system's libraries are forced: that root has none of them, the
#      loader takes them from this machine);
#   4. xmlevents from that root prints the same events of examples/sample.xml
#      as the reference program, a launcher from it starts the tool with the
#      encoding option, and a consumer builds and runs against the installed
#      libdvexpxml-dev with find_package and with pkg-config;
#   5. purging the packages leaves none of their files behind.
#
# usage: packaging/check-debs.sh SOURCE_DIR WORK_DIR REFERENCE_XMLEVENTS CXX
# Needs dpkg-dev, debhelper and lintian; exits 77 (skipped) without them.
# The packages are compiled with Debian's flags and -Werror.
set -euo pipefail

readonly packages=(libdvexpxml1 libdvexpxml-dev dvexpxml-tools)
readonly debug_packages=(libdvexpxml1-dbgsym dvexpxml-tools-dbgsym)

fail() {
  echo "check-debs: $*" >&2
  exit 1
}

# Runs a step with its output in WORK_DIR/<log>, shown only when it fails.
logged() {
  local log=$work_dir/$1
  shift
  "$@" >"$log" 2>&1 || { tail -n 60 "$log" >&2; fail "failed: $* (log: $log)"; }
}

[ $# -eq 4 ] || { echo "usage: $0 SOURCE_DIR WORK_DIR REFERENCE_XMLEVENTS CXX" >&2; exit 2; }
source_dir=$(cd "$1" && pwd -P)
work_dir=$2
reference_xmlevents=$3
cxx=$4

for tool in dpkg-buildpackage dh lintian dpkg dpkg-deb dpkg-architecture cmake pkg-config; do
  if ! command -v "$tool" >/dev/null; then
    echo "check-debs: skipped: $tool is not installed (Debian packages dpkg-dev debhelper lintian)" >&2
    exit 77
  fi
done

rm -rf "$work_dir"
mkdir -p "$work_dir"
work_dir=$(cd "$work_dir" && pwd)
debs_dir="$work_dir/debs"
copy="$debs_dir/dvexpxml"
root="$work_dir/root"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
installed_libdir="$root/usr/lib/$multiarch"
# The scratch root's libraries first; RUNPATHs name the real /usr/lib.
run_env=(env "LD_LIBRARY_PATH=$installed_libdir:$installed_libdir/dvexpxml")

# Into DIR, the files a checkout holds, uncommitted changes included; nothing
# a build or an earlier run left in the tree.
copy_source() {
  local dir=$1
  mkdir -p "$dir"
  # A checkout's own top, not a tree that merely lies inside another checkout.
  if [ "$(git -C "$source_dir" rev-parse --show-toplevel 2>/dev/null)" = "$source_dir" ]; then
    (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
      while IFS= read -r -d '' file; do
        [ -e "$file" ] && printf '%s\0' "$file"
      done | tar --null -T - -cf -) | tar -xf - -C "$dir"
  else
    tar -C "$source_dir" --exclude=./build -cf - . | tar -xf - -C "$dir"
  fi
}

# Builds the packages of a copy of the source in SOURCE_COPY; they land in
# its parent directory.
build_packages() {
  local source_copy=$1 log=$2
  local jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
  # The flags are Debian's (dpkg-buildflags) and -Werror: set ones would
  # replace them, and with them the debug information and the hardening.
  (cd "$source_copy" && logged "$log" env -u CFLAGS -u CXXFLAGS -u CPPFLAGS -u LDFLAGS \
    DEB_BUILD_OPTIONS="nocheck parallel=$jobs" DEB_BUILD_PROFILES=nocheck DEB_CXXFLAGS_APPEND=-Werror \
    dpkg-buildpackage -us -uc -b)
  local name
  for name in "${packages[@]}" "${debug_packages[@]}"; do
    compgen -G "$(dirname "$source_copy")/${name}_*.deb" >/dev/null || fail "no package $name was built"
  done
}

# The same source built again elsewhere gives the same packages.
check_reproducible() {
  local again="$work_dir/again/dvexpxml-rebuilt"
  copy_source "$again"
  build_packages "$again" dpkg-buildpackage-again.log
  local deb
  for deb in "$debs_dir"/*.deb; do
    cmp -s "$deb" "$(dirname "$again")/$(basename "$deb")" ||
      fail "$(basename "$deb") differs when built again in $(dirname "$again")"
  done
}

run_lintian() {
  logged lintian.log lintian --fail-on error,warning "$debs_dir"/*.deb
  grep -v '^running with root privileges' "$work_dir/lintian.log" || true
}

dpkg_root() {
  local force=(--force-depends)
  [ "$(id -u)" -eq 0 ] || force+=(--force-not-root)
  dpkg --root="$root" --log=/dev/null "${force[@]}" "$@"
}

# An empty package database: the packages' own dependencies are not in it.
install_packages() {
  mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
  : >"$root/var/lib/dpkg/status"
  : >"$root/var/lib/dpkg/available"
  logged dpkg-install.log dpkg_root -i "$debs_dir"/*.deb
  local name
  for name in "${packages[@]}" "${debug_packages[@]}"; do
    [ "$(dpkg_root -s "$name" | sed -n 's/^Status: //p')" = "install ok installed" ] ||
      fail "$name is not installed after dpkg -i"
  done
}

check_xmlevents() {
  local sample="$source_dir/examples/sample.xml"
  "$reference_xmlevents" "$sample" >"$work_dir/sample.expected"
  "${run_env[@]}" "$root/usr/bin/xmlevents" "$sample" >"$work_dir/sample.events" ||
    fail "the installed xmlevents failed on examples/sample.xml"
  diff -u "$work_dir/sample.expected" "$work_dir/sample.events" ||
    fail "the installed xmlevents prints other events than $reference_xmlevents"
  local timestamp stamp_date
  timestamp=$(cd "$copy" && dpkg-parsechangelog -STimestamp)
  stamp_date=$(LC_ALL=C date -u -d "@$timestamp" '+%a %b %e %H:%M:%S %Y')
  "${run_env[@]}" "$root/usr/bin/xmlevents" --version | grep -qF "($stamp_date)" ||
    fail "the version stamp does not carry the date of debian/changelog ($stamp_date)"
  "${run_env[@]}" ldd "$root/usr/bin/xmlevents" | grep -q "=> $installed_libdir/libdvexpxml.so.1 " ||
    fail "the installed xmlevents does not load the installed libdvexpxml"
}

# The launcher runs DIR/bin/udravndiffmrg; a stand-in tool writes its arguments.
check_launcher() {
  local host="$work_dir/host"
  mkdir -p "$host/bin"
  printf '#!/bin/sh\nprintf "%%s\\n" "$@"\n' >"$host/bin/udravndiffmrg"
  chmod +x "$host/bin/udravndiffmrg"
  local output
  output=$("${run_env[@]}" NORVO_INSTALL_DIR="$host" "$root/usr/bin/udravndiffmrgutf16be" "a b" "") ||
    fail "the installed udravndiffmrgutf16be failed"
  [ "$output" = $'a b\n\n-encoding\nutf-16be' ] ||
    fail "the installed udravndiffmrgutf16be passed: $output"
}

check_consumers() {
  local consumer_dir="$source_dir/tests/consumer"
  logged consumer-configure.log cmake -S "$consumer_dir/find-package" -B "$work_dir/find-package" \
    -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_PREFIX_PATH="$root/usr" -DDVEXPXML_EXPECTED_PREFIX="$root/usr"
  # The linker finds libnorvo behind libdvexpxml through the library's
  # RUNPATH on a real system, here through LD_LIBRARY_PATH.
  logged consumer-build.log "${run_env[@]}" cmake --build "$work_dir/find-package"
  logged consumer-run.log "${run_env[@]}" "$work_dir/find-package/consumer"
  logged pkg-config-consumer.log "${run_env[@]}" bash "$consumer_dir/pkg_config_consumer.sh" \
    "$root/usr" "$consumer_dir/consumer.cpp" "$work_dir/pkg-config" "$cxx"
}

check_purge() {
  local files="$work_dir/packaged-files.txt"
  local deb
  for deb in "$debs_dir"/*.deb; do
    dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./|/|'
  done >"$files"
  logged dpkg-purge.log dpkg_root --purge "${packages[@]}" "${debug_packages[@]}"
  local left="" file
  while read -r file; do
    if [ -e "$root$file" ] || [ -L "$root$file" ]; then left+=" $file"; fi
  done <"$files"
  [ -z "$left" ] || fail "files left after purge:$left"
}

copy_source "$copy"
build_packages "$copy" dpkg-buildpackage.log
check_reproducible
run_lintian
install_packages
check_xmlevents
check_launcher
check_consumers
check_purge
echo "check-debs: ok: $(cd "$debs_dir" && echo *.deb)"
