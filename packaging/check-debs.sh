#!/usr/bin/env bash
# Builds the Debian packages of a configured and built tree and proves that
# dpkg accepts them, without touching this machine's own package database:
#
#   1. cpack -G DEB writes one package per install component;
#   2. every file that `cmake --install` installs is in exactly one package;
#   3. `dpkg --root` installs all of them into a throwaway root whose package
#      database knows only the packages they depend on (copied from this
#      machine's), so dependencies and versions are checked for real; the
#      maintainer scripts run chrooted there, with a shell and ldconfig copied in;
#   4. the library is then in that root's linker cache, and removing and
#      purging the packages leaves none of their files behind.
#
# usage: packaging/check-debs.sh BUILD_DIR [WORK_DIR]
# Needs root (dpkg --root runs the maintainer scripts through chroot) and
# dpkg-dev; exits 77 (skipped) otherwise.
set -euo pipefail

readonly expected_packages=(libdvexpxml1 libdvexpxml-dev dvexpxml-tools)

fail() {
  echo "check-debs: $*" >&2
  exit 1
}

[ $# -ge 1 ] || { echo "usage: $0 BUILD_DIR [WORK_DIR]" >&2; exit 2; }
build_dir=$(cd "$1" && pwd)
work_dir=${2:-"$build_dir/packaging-check"}

if [ "$(id -u)" -ne 0 ]; then
  echo "check-debs: skipped: dpkg --root needs root to run the maintainer scripts" >&2
  exit 77
fi
# cpack's dependency scan needs dpkg-shlibdeps (Debian package dpkg-dev).
for tool in cpack dpkg dpkg-deb dpkg-shlibdeps chroot; do
  if ! command -v "$tool" >/dev/null; then
    echo "check-debs: skipped: $tool is not installed" >&2
    exit 77
  fi
done

rm -rf "$work_dir"
mkdir -p "$work_dir"
work_dir=$(cd "$work_dir" && pwd)
debs_dir="$work_dir/debs"
root="$work_dir/root"

build_packages() {
  (cd "$build_dir" && cpack -G DEB -B "$debs_dir" >"$work_dir/cpack.log" 2>&1) ||
    { cat "$work_dir/cpack.log" >&2; fail "cpack failed"; }
  local name
  for name in "${expected_packages[@]}"; do
    compgen -G "$debs_dir/${name}_*.deb" >/dev/null || fail "no package $name"
  done
}

# Files (not directories) of every package, as paths below /.
packaged_files() {
  local deb
  for deb in "$debs_dir"/*.deb; do
    dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./|/|'
  done
}

check_nothing_left_out() {
  local stage="$work_dir/stage"
  cmake --install "$build_dir" --prefix "$stage/usr" >/dev/null
  (cd "$stage" && find . ! -type d | sed 's|^\./|/|' | sort) >"$work_dir/installed.txt"
  packaged_files | sort >"$work_dir/packaged.txt"
  if ! diff -u "$work_dir/installed.txt" "$work_dir/packaged.txt" >"$work_dir/files.diff"; then
    cat "$work_dir/files.diff" >&2
    fail "installed files (-) and packaged files (+) differ"
  fi
  [ -z "$(sort "$work_dir/packaged.txt" | uniq -d)" ] || fail "a file is in two packages"
}

# The host's status entry for one alternative of a dependency, if installed.
host_status_entry() {
  local name=$1
  [ "$(dpkg-query -W -f='${Status}' "$name" 2>/dev/null)" = "install ok installed" ] || return 1
  dpkg-query -s "$name"
  echo
}

# A package database holding exactly the host packages our packages need.
seed_database() {
  local admin="$root/var/lib/dpkg"
  mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
  : >"$admin/status"
  : >"$admin/available"
  local deb dep alternative name own
  for deb in "$debs_dir"/*.deb; do
    dpkg-deb -f "$deb" Depends | tr ',' '\n' | while read -r dep; do
      [ -n "$dep" ] || continue
      own=no
      for name in "${expected_packages[@]}"; do
        [ "${dep%% *}" = "$name" ] && own=yes
      done
      [ $own = no ] || continue
      local found=no
      while read -r alternative; do
        name=${alternative%% *}
        name=${name%%:*}
        if host_status_entry "$name" >>"$admin/status"; then
          : >"$admin/info/$name.list"
          found=yes
          break
        fi
      done < <(echo "$dep" | tr '|' '\n' | sed 's/^ *//')
      [ $found = yes ] || fail "dependency '$dep' is not installed on this machine"
    done
  done
}

# What the maintainer scripts need inside the chroot: a shell and ldconfig.
seed_tools() {
  mkdir -p "$root/bin" "$root/sbin" "$root/usr/bin" "$root/usr/sbin" "$root/etc" "$root/tmp"
  cp "$(readlink -f /bin/sh)" "$root/bin/sh"
  cp /sbin/ldconfig "$root/sbin/ldconfig"
  local lib
  for lib in $(ldd "$(readlink -f /bin/sh)" | grep -o '/[^ ]*'); do
    mkdir -p "$root$(dirname "$lib")"
    cp -L "$lib" "$root$lib"
  done
  # dpkg insists on finding these on PATH; nothing here starts a daemon.
  printf '#!/bin/sh\nexit 0\n' >"$root/sbin/start-stop-daemon"
  chmod +x "$root/sbin/start-stop-daemon"
  : >"$root/etc/ld.so.conf"
}

dpkg_root() {
  PATH=/usr/sbin:/usr/bin:/sbin:/bin dpkg --root="$root" --log=/dev/null "$@"
}

check_install_and_remove() {
  dpkg_root -i "$debs_dir"/*.deb >"$work_dir/dpkg-install.log" 2>&1 ||
    { cat "$work_dir/dpkg-install.log" >&2; fail "dpkg -i refused the packages"; }
  local name
  for name in "${expected_packages[@]}"; do
    [ "$(dpkg_root -s "$name" | sed -n 's/^Status: //p')" = "install ok installed" ] ||
      fail "$name is not installed after dpkg -i"
  done
  chroot "$root" /sbin/ldconfig -p | grep -q 'libdvexpxml\.so\.1 ' ||
    fail "libdvexpxml.so.1 is not in the linker cache after dpkg -i"

  dpkg_root --purge "${expected_packages[@]}" >"$work_dir/dpkg-purge.log" 2>&1 ||
    { cat "$work_dir/dpkg-purge.log" >&2; fail "dpkg --purge failed"; }
  local left=""
  while read -r file; do
    [ -e "$root$file" ] || [ -L "$root$file" ] && left+=" $file"
  done <"$work_dir/packaged.txt"
  [ -z "$left" ] || fail "files left after purge:$left"
}

build_packages
check_nothing_left_out
seed_database
seed_tools
check_install_and_remove
echo "check-debs: ok: $(cd "$debs_dir" && echo *.deb)"
