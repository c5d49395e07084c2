#!/usr/bin/env bash
# Installs the Debian package with dpkg, runs kelvoran-inventory from PATH,
# checks that the manual is in the package and that man finds it, then
# purges the package. The purge runs on every way out of this script.
#
#   install_deb.sh DEB PACKAGE LIBRARY MANUAL
#
# LIBRARY is the installed library's path, which the dynamic linker's cache
# must list; MANUAL the manual's path in the package, or "none" for a build
# without one.
set -euo pipefail

deb="$1" package="$2" library="$3" manual="$4"


if [[ "$(id -u)" -ne 0 ]]; then
    echo "skipped: installing a package needs root"
    exit 77
fi
if [[ "$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)" == *" installed" ]]; then
    echo "skipped: $package is already installed on this machine, and is left as it is"
    exit 77
fi

# apt-get run by someone else holds dpkg's lock for a while; wait for it
# rather than fail.
dpkg_waiting_for_lock() {
    local attempt log
    log="$(mktemp)"
    for attempt in $(seq 1 120); do
        if dpkg "$@" >"$log" 2>&1; then
            rm -f "$log"
            return 0
        fi
        if ! grep -qi 'lock' "$log"; then
            cat "$log" >&2
            rm -f "$log"
            return 1
        fi
        sleep 5
    done
    cat "$log" >&2
    rm -f "$log"
    return 1
}

purge() {
    dpkg_waiting_for_lock --purge "$package" || echo "could not purge $package" >&2
}
trap purge EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

dpkg_waiting_for_lock -i "$deb" || fail "dpkg -i $deb"

tool="$(command -v kelvoran-inventory)" || fail "kelvoran-inventory is not on PATH"
[[ "$tool" == /usr/bin/kelvoran-inventory ]] || fail "PATH gives $tool, not the installed program"
output="$(kelvoran-inventory </dev/null)" || fail "kelvoran-inventory exited with $?"
[[ -n "$output" ]] || fail "kelvoran-inventory printed nothing"
echo "$output"
# The installed program finds the installed library by itself, by its SONAME
# through the dynamic linker.
loaded="$(kelvoran-inventory --field library.file </dev/null)" || fail "kelvoran-inventory --field library.file exited with $?"
[[ "$loaded" == "$(basename "$(realpath "$library")")" ]] || fail "kelvoran-inventory loaded $loaded, not $library"

# The package's ldconfig trigger has run: the linker's cache lists the
# library by its SONAME (under /lib or /usr/lib, which are one folder on a
# merged system).
# awk reads to the end: leaving early would end ldconfig with SIGPIPE.
cached="$(ldconfig -p | awk -v soname="$(basename "$library")" '$1 == soname && !found { print $NF; found = 1 }')"
[[ -n "$cached" && "$(realpath "$cached")" == "$(realpath "$library")" ]] ||
    fail "the dynamic linker's cache does not list $library"

if [[ "$manual" == none ]]; then
    echo "note: this build has no manual for kelvoran-inventory"
else
    contents="$(dpkg-deb -c "$deb")" || fail "dpkg-deb -c $deb"
    grep -qE " \\.${manual}\$" <<<"$contents" || fail "the package holds no $manual"
    [[ "$(man -w kelvoran-inventory)" == "$manual" ]] || fail "man does not find $manual"
fi

trap - EXIT
dpkg_waiting_for_lock --purge "$package" || fail "dpkg --purge $package"
[[ ! -e "$tool" && ! -e "$library" ]] || fail "files are left after the purge"
echo "installed, ran and purged $package"
