#!/usr/bin/env bash
# Installs the three Debian packages with dpkg as a user would, checks what
# each brings (the tool on PATH and its manual, the library in the dynamic
# linker's cache, a host built against the development package with no
# hints, the timer enabled and its service writing the inventory), then
# purges them and checks that nothing is left. The purge runs on every way
# out of this script.
#
#   install_deb.sh WORK VERSION MULTIARCH CONSUMER_SOURCE CONSUMER_SCRIPT SCRATCH
#
# WORK holds the packages build_debs.sh made; CONSUMER_SCRIPT is
# consumer.cmake, run on CONSUMER_SOURCE in SCRATCH.
set -euo pipefail

work="$1" version="$2" multiarch="$3" consumer_source="$4" consumer_script="$5" scratch="$6"
packages=(libkelvoran1 libkelvoran-dev kelvoran-inventory)
architecture="$(dpkg --print-architecture)"
library="/usr/lib/$multiarch/libkelvoran.so.${version%%.*}"
manual=/usr/share/man/man1/kelvoran-inventory.1.gz
timer=kelvoran-inventory.timer
service=kelvoran-inventory.service
collector_folder=/var/lib/prometheus/node-exporter
inventory_file="$collector_folder/kelvoran.prom"

if [[ "$(id -u)" -ne 0 ]]; then
    echo "skipped: installing a package needs root"
    exit 77
fi
for package in "${packages[@]}"; do
    if [[ "$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)" == *" installed" ]]; then
        echo "skipped: $package is already installed on this machine, and is left as it is"
        exit 77
    fi
done

# apt-get run by someone else holds dpkg's lock for a while; wait for it
# rather than fail.
dpkg_waiting_for_lock() {
    local log
    log="$(mktemp)"
    for _ in $(seq 1 120); do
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

# The collector's folder is made for the test where node_exporter is not
# installed, and removed again afterwards.
made_collector_folder=no
purged=no
cleanup() {
    [[ $purged == yes ]] || dpkg_waiting_for_lock --purge "${packages[@]}" || echo "could not purge ${packages[*]}" >&2
    [[ $made_collector_folder == no ]] || rm -rf "$collector_folder"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

debs=()
for package in "${packages[@]}"; do
    debs+=("$work/${package}_${version}_${architecture}.deb")
done
dpkg_waiting_for_lock -i "${debs[@]}" || fail "dpkg -i ${debs[*]}"

# The tool, from PATH, finds the installed library by itself, by its SONAME
# through the dynamic linker.
tool="$(command -v kelvoran-inventory)" || fail "kelvoran-inventory is not on PATH"
[[ "$tool" == /usr/bin/kelvoran-inventory ]] || fail "PATH gives $tool, not the installed program"
kelvoran-inventory </dev/null || fail "kelvoran-inventory exited with $?"
loaded="$(kelvoran-inventory --field library.file </dev/null)" || fail "kelvoran-inventory --field library.file exited with $?"
[[ "$loaded" == "$(basename "$(realpath "$library")")" ]] || fail "kelvoran-inventory loaded $loaded, not $library"
[[ "$(man -w kelvoran-inventory)" == "$manual" ]] || fail "man does not find $manual"

# The library's ldconfig trigger has run: the linker's cache lists it by
# its SONAME (under /lib or /usr/lib, one folder on a merged system).
# awk reads to the end: leaving early would end ldconfig with SIGPIPE.
cached="$(ldconfig -p | awk -v soname="$(basename "$library")" '$1 == soname && !found { print $NF; found = 1 }')"
[[ -n "$cached" && "$(realpath "$cached")" == "$(realpath "$library")" ]] ||
    fail "the dynamic linker's cache does not list $library"

# A host built with no hints, both ways; it must load the installed library,
# and pkg-config, from the system's own folders, give the library alone.
consumer() {
    cmake -DSOURCE="$consumer_source" -DWORK="$scratch/$1" -DHINTS=OFF -DHOW="$1" \
        -DPACKAGE_DIR="/usr/lib/$multiarch/cmake/Kelvoran" -DLIBRARY_DIR="/usr/lib/$multiarch" \
        -DCOMPILER=c++ -DEXPECT_FLAGS=-lkelvoran -P "$consumer_script" || fail "the consumer built with $1 failed"
}
consumer cmake
consumer pkg-config
# dpkg-shlibdeps, as a package of that host would run it, makes it depend
# on the runtime library alone, through the symbols file.
mkdir -p "$scratch/shlibdeps/debian/consumer/usr/bin"
printf 'Source: consumer\n\nPackage: consumer\nArchitecture: any\n' >"$scratch/shlibdeps/debian/control"
cp "$scratch/cmake/kelvoran_consumer" "$scratch/shlibdeps/debian/consumer/usr/bin/"
depends="$(cd "$scratch/shlibdeps" && dpkg-shlibdeps -O debian/consumer/usr/bin/kelvoran_consumer)" ||
    fail "dpkg-shlibdeps failed"
[[ "$depends" == *"libkelvoran1 (>= $version)"* && "$depends" != *"libkelvoran-dev"* && "$depends" != *"kelvoran-inventory"* ]] ||
    fail "a host built against the library gets $depends"

# The timer is enabled as deb-systemd-helper does it, and both units
# verify where they are installed, manual pages included.
[[ "$(systemctl --root=/ is-enabled "$timer")" == enabled ]] || fail "$timer is not enabled"
[[ -L "/etc/systemd/system/timers.target.wants/$timer" ]] || fail "timers.target does not want $timer"
if ! complaints="$(systemd-analyze verify "/lib/systemd/system/$service" "/lib/systemd/system/$timer" 2>&1)" ||
    [[ -n "$complaints" ]]; then
    fail "systemd-analyze verify: $complaints"
fi

# The service writes the inventory: started by systemd where it runs.
# Elsewhere its command line runs with the unit's capability bounding set
# and no new privileges, as systemd would start it, so root keeps only
# those capabilities.
if [[ ! -d "$collector_folder" ]]; then
    mkdir -p "$collector_folder"
    made_collector_folder=yes
fi
unit_value() { sed -n "s/^$1=//p" "/lib/systemd/system/$service"; }
if [[ -d /run/systemd/system ]]; then
    systemctl start "$service" || fail "systemctl start $service"
else
    command_line="$(unit_value ExecStart)"
    read -ra words <<<"$command_line"
    bounding="$(unit_value CapabilityBoundingSet | tr '[:upper:]' '[:lower:]' | sed -e 's/cap_/+/g' -e 's/ /,/g')"
    setpriv --no-new-privs --bounding-set="-all,$bounding" -- "${words[@]}" </dev/null ||
        fail "the service's command line ($command_line) exited with $? with the capabilities $bounding"
fi
[[ -s "$inventory_file" ]] || fail "the service wrote no $inventory_file"

dpkg_waiting_for_lock --purge "${packages[@]}" || fail "dpkg --purge ${packages[*]}"
purged=yes
for path in "$tool" "$library" "$manual" "$inventory_file" "/etc/systemd/system/timers.target.wants/$timer"; do
    [[ ! -e "$path" && ! -L "$path" ]] || fail "$path is left after the purge"
done
echo "installed, used and purged ${packages[*]}"
