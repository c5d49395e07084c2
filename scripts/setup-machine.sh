#!/usr/bin/env bash
# Installs, with apt-get, the packages of the named sections of
# debian-packages.txt that this machine lacks:
#
#   scripts/setup-machine.sh SECTION...     (run, windows, test, bench)
#
# A machine that has them all installs nothing and prints nothing. Otherwise
# each step prints one line; apt's own output goes to build/setup-machine.log,
# which is shown when a step fails.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
package_list="$root/scripts/debian-packages.txt"
log="$root/build/setup-machine.log"

# How long to wait for another apt-get or dpkg to let go of its lock.
lock_wait_seconds=600
# Whether the package lists know every architecture the packages are of.
lists_are_current=yes

fail() {
    echo "setup: $*" >&2
    exit 1
}

# Prints the names of the packages under the given section headers.
section_packages() {
    awk -v wanted=" $* " '
        { sub(/#.*/, ""); gsub(/[[:space:]]/, "") }
        /^$/ { next }
        /^\[.*\]$/ { section = substr($0, 2, length($0) - 2); next }
        section == "" { print "package " $0 " is under no section" > "/dev/stderr"; exit 1 }
        index(wanted, " " section " ") { print }
    ' "$package_list"
}

known_sections() {
    sed -n 's/^[[:space:]]*\[\(.*\)\][[:space:]]*$/\1/p' "$package_list"
}

is_installed() {
    [[ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" == "install ok installed" ]]
}

as_root() {
    if [[ "$(id -u)" -eq 0 ]]; then
        "$@"
    elif command -v sudo >/dev/null; then
        sudo "$@"
    else
        fail "installing packages needs root, and there is no sudo"
    fi
}

# Runs one apt command with its output appended to the log, and fails when
# it fails. dpkg's lock is waited for by apt itself; the package lists' lock
# (apt-get update) and the download cache's lock are not, so a command that
# lost the race for a lock is run again until the same deadline.
apt_try() {
    local deadline=$((SECONDS + lock_wait_seconds)) start waiting=no
    while true; do
        start="$(wc -c <"$log")"
        if as_root env DEBIAN_FRONTEND=noninteractive "$@" -o DPkg::Lock::Timeout="$lock_wait_seconds" \
            </dev/null >>"$log" 2>&1; then
            return 0
        fi
        if tail -c +"$((start + 1))" "$log" | grep -q 'Could not get lock' && ((SECONDS < deadline)); then
            [[ $waiting == yes ]] || echo "setup: waiting for another apt-get or dpkg to finish" >&2
            waiting=yes
            sleep 5
            continue
        fi
        return 1
    done
}

# One step of the setup: a line saying what it does, and apt's output shown
# when it fails.
apt_step() {
    local description="$1"
    shift
    echo "setup: $description" >&2
    apt_try "$@" && return 0
    cat "$log" >&2
    fail "$description failed; apt's output is above and in $log"
}

# Packages of another architecture (wine32:i386) can only be found once the
# architecture is known to dpkg.
add_foreign_architectures() {
    local package architecture
    for package in "$@"; do
        [[ "$package" == *:* ]] || continue
        architecture="${package##*:}"
        if [[ "$architecture" != "$(dpkg --print-architecture)" ]] &&
            ! dpkg --print-foreign-architectures | grep -qx "$architecture"; then
            echo "setup: adding the $architecture architecture" >&2
            as_root dpkg --add-architecture "$architecture" >>"$log" 2>&1 ||
                fail "adding the $architecture architecture failed"
            lists_are_current=no
        fi
    done
}

main() {
    [[ $# -gt 0 ]] || fail "usage: setup-machine.sh SECTION... (sections: $(known_sections | paste -sd " "))"
    local section
    for section in "$@"; do
        known_sections | grep -qx "$section" || fail "no section [$section] in $package_list"
    done

    local wanted missing=() package
    wanted="$(section_packages "$@")" || fail "$package_list is malformed"
    for package in $wanted; do
        is_installed "$package" || missing+=("$package")
    done
    [[ ${#missing[@]} -gt 0 ]] || return 0

    mkdir -p "$(dirname "$log")"
    : >"$log"
    add_foreign_architectures "${missing[@]}"

    # Refreshing the lists costs seconds of ./run's start, so the lists the
    # machine has are tried first; missing or outdated ones (a package not
    # found, a version no longer served) make the install fail, and then the
    # lists are refreshed and the install tried again.
    if [[ $lists_are_current == yes ]]; then
        echo "setup: installing ${missing[*]}" >&2
        apt_try apt-get install -y -q "${missing[@]}" && return 0
    fi
    apt_step "refreshing the package lists" apt-get update -q
    apt_step "installing ${missing[*]}" apt-get install -y -q "${missing[@]}"
}

main "$@"
