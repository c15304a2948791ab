#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian packages the way Debian builds them and proves that they
# work, without touching this machine's own package database:
#
#   1. a clean copy of the source tree (packaging/source-files.sh) is built
#      with `dpkg-buildpackage -us -uc -b` (tests off: DEB_BUILD_OPTIONS=
#      nocheck), which also fails on any difference between
#      debian/libdvexpxml1.symbols and the library; a second copy, under
#      another name, must give the same packages bit for bit, whose version
#      stamp carries the date of debian/changelog;
#   2. `lintian --pedantic -I` shows no tag at all on the packages (a tag the
#      packages' required contents call for is overridden in
#      debian/<package>.lintian-overrides with its reason);
#   3. only libdvexpxml and the launchers carry a RUNPATH, the private
#      directory; the CMake package defines dvexpxml::dvexpxml alone;
#   4. `dpkg --root` installs them into an empty scratch root (dependencies on
#      the system's libraries are forced: that root has none of them, the
#      loader takes them from this machine);
#   5. xmlevents from that root prints the same events of examples/sample.xml
#      as the reference program, a launcher from it starts the tool with the
#      encoding option, and a consumer builds and runs against the installed
#      libdvexpxml-dev with find_package and with pkg-config;
#   6. purging the packages leaves none of their files behind;
#   7. the autopkgtests of debian/tests run against the packages in a
#      throw-away testbed (autopkgtest with its unshare back end, on a
#      minimal system of this machine's release made by mmdebstrap and kept
#      in TESTBED_DIR for a week) when this machine offers one; otherwise the
#      check says why, and step 5 is the install check.
#
# The testbed's system is made while the packages build, and the second
# build runs while the first one's packages are checked: each of them waits
# on something else for long stretches (dh's single-threaded helpers, the
# archive, the testbed's set-up), so side by side they keep the processors
# busy.
#
# usage: packaging/check-debs.sh SOURCE_DIR WORK_DIR REFERENCE_XMLEVENTS CXX [TESTBED_DIR]
# Needs dpkg-dev, debhelper and lintian; exits 77 (skipped) without them.
# Step 7 needs autopkgtest, mmdebstrap and uidmap, and the archive of the
# release; as root without subordinate ids in /etc/subuid it gives the
# testbed a range of its own, in a mount namespace of its own.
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

[ $# -eq 4 ] || [ $# -eq 5 ] ||
  { echo "usage: $0 SOURCE_DIR WORK_DIR REFERENCE_XMLEVENTS CXX [TESTBED_DIR]" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$1" && pwd -P)
work_dir=$2
reference_xmlevents=$3
cxx=$4
testbed_dir=${5:-$2.testbed}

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

# Into DIR, the files of the source tree; nothing a build or an earlier run
# left in it.
copy_source() {
  local dir=$1
  mkdir -p "$dir"
  (cd "$source_dir" && bash "$here/source-files.sh" . | tar --null -T - -cf -) | tar -xf - -C "$dir"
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

# The second copy of the source, under another name, for check_reproducible.
again="$work_dir/again/dvexpxml-rebuilt"

# Starts building the packages of the second copy in the background.
again_job=""
start_second_build() {
  copy_source "$again"
  build_packages "$again" dpkg-buildpackage-again.log &
  again_job=$!
}

# The same source built again elsewhere gives the same packages.
check_reproducible() {
  local job=$again_job
  again_job=""
  wait "$job" || exit 1
  local deb
  for deb in "$debs_dir"/*.deb; do
    cmp -s "$deb" "$(dirname "$again")/$(basename "$deb")" ||
      fail "$(basename "$deb") differs when built again in $(dirname "$again")"
  done
}

# Every tag lintian knows, pedantic and informational ones included. An
# overridden tag is not shown (lintian counts a shown override as a
# failure), so the overrides are printed after the result to stay in sight.
run_lintian() {
  logged lintian.log lintian --pedantic -I \
    --fail-on error,warning,info,pedantic "$debs_dir"/*.deb
  grep -v '^running with root privileges' "$work_dir/lintian.log" || true
  local overrides
  for overrides in "$source_dir"/debian/*.lintian-overrides; do
    [ -e "$overrides" ] && grep -v '^#' "$overrides" | sed 's/^/overridden: /'
  done
  return 0
}

# RUNPATH of an ELF file ("" for none).
runpath_of() {
  readelf -d "$1" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]$/\1/p'
}

# Only the binaries that link the private libnorvo have a RUNPATH, and it is
# the private directory; the programs that link libdvexpxml alone, and the
# stand-in itself, have none.
check_runpaths() {
  local private="/usr/lib/$multiarch/dvexpxml" file expected runpath checked=0
  while IFS= read -r -d '' file; do
    readelf -h "$file" >/dev/null 2>&1 || continue
    case "${file#"$root"}" in
      /usr/lib/"$multiarch"/libdvexpxml.so.* | /usr/bin/udravndiffmrg*) expected=$private ;;
      *) expected="" ;;
    esac
    runpath=$(runpath_of "$file")
    [ "$runpath" = "$expected" ] ||
      fail "${file#"$root"} has RUNPATH '$runpath', expected '$expected'"
    checked=$((checked + 1))
  done < <(find "$root/usr/bin" "$root/usr/lib" -type f -print0)
  [ "$checked" -ge 5 ] || fail "only $checked ELF files found in the scratch root"
}

# The CMake package defines the library's target and no other.
check_exported_targets() {
  local targets
  targets=$(sed -n 's/^add_library(\([^ ]*\) .*IMPORTED.*/\1/p' \
    "$root/usr/lib/$multiarch/cmake/dvexpxml/"*.cmake | sort -u | tr '\n' ' ')
  [ "$targets" = "dvexpxml::dvexpxml " ] || fail "the CMake package defines: $targets"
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

# Why no throw-away testbed can be had here (nothing when one can).
autopkgtest_unavailable() {
  local tool
  for tool in autopkgtest autopkgtest-virt-unshare mmdebstrap unshare newuidmap newgidmap; do
    command -v "$tool" >/dev/null ||
      { echo "$tool is not installed (Debian packages autopkgtest mmdebstrap uidmap)"; return 0; }
  done
  if ! grep -q "^$(id -un):" /etc/subuid 2>/dev/null && [ "$(id -u)" -ne 0 ]; then
    echo "$(id -un) has no subordinate ids in /etc/subuid"
    return 0
  fi
  [ -n "$(release)" ] || { echo "this machine's release is unknown (/etc/os-release)"; return 0; }
  return 1
}

release() {
  (. /etc/os-release && echo "${VERSION_CODENAME:-}")
}

# The testbed's system: a minimal one of this machine's release with the
# tests' build tools, made again when older than a week.
testbed_tarball() {
  local tarball
  tarball="$testbed_dir/$(release)-$(dpkg --print-architecture).tar"
  mkdir -p "$testbed_dir"
  if [ -z "$(find "$tarball" -mtime -7 2>/dev/null)" ]; then
    rm -f "$tarball"
    # apt-utils: autopkgtest's repository of the packages under test, which
    # it would otherwise install again for every test.
    mmdebstrap --quiet --variant=apt --format=tar --include=g++,make,cmake,pkgconf,apt-utils \
      "$(release)" "$tarball.part" >"$work_dir/mmdebstrap.log" 2>&1 || return 1
    mv "$tarball.part" "$tarball"
  fi
  echo "$tarball"
}

# Runs a command with subordinate ids for the testbed: as root without any in
# /etc/subuid, under private copies of /etc/subuid and /etc/subgid bound over
# them in a mount namespace of its own (nothing changes outside it).
with_subordinate_ids() {
  if grep -q "^$(id -un):" /etc/subuid 2>/dev/null; then
    "$@"
    return
  fi
  local ids="$work_dir/subid"
  echo "$(id -un):1000000:65536" >"$ids"
  unshare --mount --propagation private -- sh -c \
    'mount --bind "$1" /etc/subuid && mount --bind "$1" /etc/subgid && shift && exec "$@"' \
    sh "$ids" "$@"
}

# Starts making the testbed's system in the background, where one can be had;
# finish_testbed waits for it.
testbed_job=""
start_testbed() {
  autopkgtest_unavailable >/dev/null && return
  testbed_tarball >"$work_dir/testbed-tarball" &
  testbed_job=$!
}

# Waits for the testbed's system; prints its tarball, fails if none was made.
finish_testbed() {
  [ -n "$testbed_job" ] || return 1
  local job=$testbed_job
  testbed_job=""
  wait "$job" || return 1
  cat "$work_dir/testbed-tarball"
}

run_autopkgtests() {
  local reason tarball
  if reason=$(autopkgtest_unavailable); then
    echo "check-debs: no autopkgtest run: $reason; the install check ran in the scratch root only"
    return
  fi
  if ! tarball=$(finish_testbed); then
    tail -n 20 "$work_dir/mmdebstrap.log" >&2
    echo "check-debs: no autopkgtest run: mmdebstrap could not make a $(release) testbed" \
      "(log: $work_dir/mmdebstrap.log); the install check ran in the scratch root only"
    return
  fi
  local tests_source="$work_dir/autopkgtest/dvexpxml"
  copy_source "$tests_source"
  logged autopkgtest.log with_subordinate_ids autopkgtest --apt-upgrade \
    --output-dir "$work_dir/autopkgtest/output" "$debs_dir"/*.deb "$tests_source/" \
    -- unshare --tarball "$tarball"
  sed -n 's/^\([a-z-]* *\(PASS\|FAIL\|SKIP\).*\)/check-debs: autopkgtest: \1/p' \
    "$work_dir/autopkgtest/output/summary"
}

# What runs in the background is waited for, also when a check fails: the
# testbed's system is then left whole for the next run.
wait_for_background() {
  finish_testbed >/dev/null 2>&1 || true
  [ -z "$again_job" ] || wait "$again_job" 2>/dev/null || true
}

copy_source "$copy"
start_testbed
trap wait_for_background EXIT
build_packages "$copy" dpkg-buildpackage.log
start_second_build
run_lintian
install_packages
check_runpaths
check_exported_targets
check_xmlevents
check_launcher
check_consumers
check_purge
run_autopkgtests
check_reproducible
echo "check-debs: ok: $(cd "$debs_dir" && echo *.deb)"
