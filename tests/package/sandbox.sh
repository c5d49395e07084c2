#!/usr/bin/env bash
# The service's sandbox, where no systemd starts the unit: its command line
# run with the unit's capability bounding set, no new privileges and its
# system-call filter (unit_filter_exec.py), in a mount namespace of its own
# whose root is read-only as ProtectSystem= makes it. Shows that the
# inventory it writes is the one the command writes without the sandbox,
# and that CAP_SYS_ADMIN no longer undoes it: remounting the root
# read-write, which succeeds in the same namespace without the filter, is
# refused, and so is a new namespace. The other directives (ProtectKernel*,
# DeviceAllow=, RestrictAddressFamilies=, ...) take a real systemd; the
# container test boots one.
#
#   sandbox.sh ROOT MULTIARCH WORK
#
# ROOT holds the unpacked packages; the program runs from there and loads
# the library unpacked beside it.
set -euo pipefail

root="$1" multiarch="$2" work="$3"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
unit="$root/lib/systemd/system/kelvoran-inventory.service"
collector_folder=/var/lib/prometheus/node-exporter

# shellcheck source=SCRIPTDIR/outcome.sh
source "$(dirname "${BASH_SOURCE[0]}")/outcome.sh"

[[ "$(id -u)" -eq 0 ]] || skip "a mount namespace and the capabilities the unit keeps take root"
/usr/bin/python3 -c 'import seccomp' 2>/dev/null || skip "libseccomp's Python binding (Debian package python3-seccomp) is not installed"
command -v systemd-analyze >/dev/null || skip "systemd-analyze (Debian package systemd) is not installed"
unshare --mount true 2>/dev/null || skip "this machine refuses a new mount namespace: $(unshare --mount true 2>&1)"

unit_value() { sed -n "s/^$1=//p" "$unit" | tail -n 1; }
bounding="$(unit_value CapabilityBoundingSet | tr '[:upper:]' '[:lower:]' | sed -e 's/cap_/+/g' -e 's/ /,/g')"
[[ "$(unit_value NoNewPrivileges)" == yes ]] || fail "the service may gain privileges"

rm -rf "$work"
mkdir -p "$work/plain" "$work/sandboxed"
command_line="$(unit_value ExecStart)"
read -ra plain_words <<<"${command_line//$collector_folder/$work/plain}"
read -ra sandboxed_words <<<"${command_line//$collector_folder/$work/sandboxed}"
export LD_LIBRARY_PATH="$root/usr/lib/$multiarch"
"$root${plain_words[0]}" "${plain_words[@]:1}" </dev/null 2>/dev/null || fail "the service's command line exited with $?"

# In a namespace of its own: the output folder stays writable (the unit's
# ReadWritePaths=), the rest of the root is made read-only, then each
# command runs as the unit would run it, or without the filter for the
# control.
in_sandbox() {
    local filtered="$1"
    shift
    local filter=()
    [[ $filtered == filtered ]] && filter=(/usr/bin/python3 "$here/unit_filter_exec.py" "$unit")
    unshare --mount --propagation private -- sh -c '
        folder="$1"; shift
        mount --bind "$folder" "$folder" && mount -o remount,bind,ro / || exit 99
        exec "$@"' sh "$work/sandboxed" \
        setpriv --no-new-privs --bounding-set="-all,$bounding" --inh-caps=-all -- "${filter[@]}" "$@"
}

in_sandbox filtered "$root${sandboxed_words[0]}" "${sandboxed_words[@]:1}" </dev/null 2>"$work/sandboxed.err" ||
    fail "the service's command line exited with $? in the sandbox: $(cat "$work/sandboxed.err")"
if ! difference="$(inventory_differences "$work/plain/kelvoran.prom" "$work/sandboxed/kelvoran.prom")"; then
    fail "the sandbox changes the inventory:"$'\n'"$difference"
fi
echo "the sandbox keeps every fact: $(grep -c '^kelvoran_' "$work/sandboxed/kelvoran.prom") series as without it"

# Without the filter, CAP_SYS_ADMIN makes the root writable again...
in_sandbox unfiltered mount -o remount,bind,rw / 2>"$work/control.err" ||
    fail "the control remount failed, so the test below shows nothing: $(cat "$work/control.err")"
# ...with it, the remount is refused, and so is a namespace to escape into.
if in_sandbox filtered mount -o remount,bind,rw / 2>"$work/remount.err"; then
    fail "the sandboxed service can remount / read-write"
fi
echo "remount refused: $(cat "$work/remount.err")"
if in_sandbox filtered unshare --mount true 2>"$work/unshare.err"; then
    fail "the sandboxed service can make a mount namespace"
fi
echo "new namespace refused: $(cat "$work/unshare.err")"
