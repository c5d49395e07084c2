#!/usr/bin/env bash
# systemd-analyze verify on the packaged units, inside the unpacked packages
# (so the service's program is the packaged one), with the system's own
# units beside them for the targets they name. Any complaint fails, even
# one that systemd-analyze only warns about, such as an unknown key. Then
# systemd-analyze security scores each service's sandbox.
#
#   verify_units.sh ROOT UNIT...
#
# The manual pages the units name are checked where the package is
# installed (install_deb.sh); here man would look on this machine.
set -euo pipefail

root="$1"
shift

command -v systemd-analyze >/dev/null || {
    echo "skipped: systemd-analyze (Debian package systemd) is not installed"
    exit 77
}

mkdir -p "$root/usr/lib/systemd"
ln -sfn /lib/systemd/system "$root/usr/lib/systemd/system"
units=()
for unit in "$@"; do
    units+=("$root/lib/systemd/system/$unit")
done
complaints="$(systemd-analyze verify --man=no --root="$root" "${units[@]}" 2>&1)" || status=$?
if [[ -n "$complaints" || ${status:-0} -ne 0 ]]; then
    echo "$complaints" >&2
    echo "FAIL: systemd-analyze verify exited with ${status:-0}" >&2
    exit 1
fi
# Each service's sandbox, as systemd itself scores it: 2.5 at most, on its
# scale of 0 (nothing exposed) to 10.
for unit in "${units[@]}"; do
    [[ "$unit" == *.service ]] || continue
    if ! score="$(systemd-analyze security --offline=yes --threshold=25 --no-pager "$unit" 2>&1)"; then
        echo "$score" >&2
        echo "FAIL: $(basename "$unit") is exposed beyond 2.5" >&2
        exit 1
    fi
    echo "$(basename "$unit"): ${score##*$'\n'}"
done
echo "verified $*"
