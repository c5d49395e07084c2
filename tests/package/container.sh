#!/usr/bin/env bash
# The three packages under a real systemd: a minimal Debian system booted
# with systemd as its init in a container (systemd-nspawn), twice. The first
# boot installs the packages with dpkg, as an administrator would, and shows
# the timer enabled and started by the install and the service's file
# written; the second shows the run at boot: the timer enabled, the service
# started after network-online.target and ended successfully, its journal
# without errors, the file in node_exporter's folder the same inventory as
# the tool prints there, and no unit failed in either boot; and that a
# command run in the service's sandbox cannot remount the root writable.
#
#   container.sh WORK VERSION PACKAGE_FOLDER
#
# The root is made once with debootstrap from the archive apt already uses
# and kept in WORK (about 250 MB, half a minute); each run boots a copy.
set -euo pipefail

work="$1" version="$2" package_folder="$3"
packages=(libkelvoran1 libkelvoran-dev kelvoran-inventory)
suite=bookworm
cached_root="$work/root-$suite"
root="$work/booted"
results="$root/root/results"

# shellcheck source=SCRIPTDIR/outcome.sh
source "$(dirname "${BASH_SOURCE[0]}")/outcome.sh"

[[ "$(id -u)" -eq 0 ]] || skip "making and booting a container takes root"
command -v debootstrap >/dev/null || skip "debootstrap (Debian package debootstrap) is not installed"
command -v systemd-nspawn >/dev/null || skip "systemd-nspawn (Debian package systemd-container) is not installed"

# The first archive of apt's own sources that serves the suite. Either
# kind of source file may be absent, which sed reports as an error.
archive() {
    local sources=(/etc/apt/sources.list.d/*.sources)
    if [[ -e "${sources[0]}" ]]; then
        awk '/^URIs:/ { uri = $2 } /^Suites:/ && / '"$suite"'( |$)/ && uri { print uri; exit }' "${sources[@]}"
    fi
    sed -n "s|^deb \\(\\[[^]]*\\] \\)\\?\\([^ ]*\\) $suite .*|\\2|p" /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
        head -n 1 || true
}

if [[ ! -f "$cached_root/.made" ]]; then
    mirror="$(archive | head -n 1)"
    [[ -n "$mirror" ]] || skip "apt's sources name no archive for $suite"
    rm -rf "$cached_root"
    mkdir -p "$work"
    echo "making the $suite root with debootstrap (once; kept in $cached_root)"
    if ! debootstrap --variant=minbase --include=systemd,systemd-sysv,dbus "$suite" "$cached_root" "$mirror" \
        >"$work/debootstrap.log" 2>&1; then
        tail -n 20 "$work/debootstrap.log" >&2
        skip "debootstrap could not make the root (its output is in $work/debootstrap.log)"
    fi
    touch "$cached_root/.made"
fi

rm -rf "$root"
cp -a --reflink=auto "$cached_root" "$root"
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/root/debs" "$results"
architecture="$(dpkg --print-architecture)"
for package in "${packages[@]}"; do
    cp "$package_folder/${package}_${version}_${architecture}.deb" "$root/root/debs/"
done

# The check runs at the end of each boot, then powers the container off.
cat >"$root/usr/local/sbin/kelvoran-container-check" <<'CHECK'
#!/bin/bash
out=/root/results
collector_folder=/var/lib/prometheus/node-exporter
inventory="$collector_folder/kelvoran.prom"
# The service's last run has ended once it has an exit time.
wait_for_run() {
    for _ in $(seq 120); do
        [[ "$(systemctl show -P ExecMainExitTimestampMonotonic kelvoran-inventory.service)" != 0 ]] && return
        sleep 1
    done
}
if [[ ! -f $out/phase ]]; then
    # node_exporter's folder, as its package makes it.
    mkdir -p "$collector_folder"
    dpkg -i /root/debs/*.deb >$out/dpkg.log 2>&1
    echo $? >$out/install.dpkg
    systemctl is-enabled kelvoran-inventory.timer >$out/install.timer-enabled
    systemctl is-active kelvoran-inventory.timer >$out/install.timer-active
    wait_for_run
    [[ -s $inventory ]] && echo yes >$out/install.wrote
    systemctl --failed --no-legend --plain >$out/install.failed
    echo 1 >$out/phase
else
    wait_for_run
    systemctl is-enabled kelvoran-inventory.timer >$out/boot.timer-enabled
    systemctl show -P Result kelvoran-inventory.service >$out/boot.result
    systemctl show -P ExecMainStartTimestampMonotonic kelvoran-inventory.service >$out/boot.service-start
    systemctl show -P ActiveEnterTimestampMonotonic network-online.target >$out/boot.network-online
    journalctl -b -u kelvoran-inventory.service -o cat >$out/boot.journal
    journalctl -b -u kelvoran-inventory.service -p err -o cat >$out/boot.journal-errors
    systemctl --failed --no-legend --plain >$out/boot.failed
    # The service's own sandbox around a command that tries to undo it.
    sed -e 's|^ExecStart=.*|ExecStart=/bin/sh -c "mount -o remount,bind,rw / \&\& touch /var/lib/kelvoran-escaped"|' \
        -e '/^Condition/d' /lib/systemd/system/kelvoran-inventory.service >/run/systemd/system/kelvoran-escape.service
    systemctl daemon-reload
    systemctl start kelvoran-escape.service
    systemctl show -P Result kelvoran-escape.service >$out/escape.result
    journalctl -b -u kelvoran-escape.service -o cat | grep '^mount:' >$out/escape.journal
    [[ -e /var/lib/kelvoran-escaped ]] && echo yes >$out/escape.wrote
    systemd-analyze security --no-pager kelvoran-inventory.service | tail -n 1 >$out/boot.security
    cp "$inventory" $out/service.prom
    kelvoran-inventory --format prometheus >$out/tool.prom 2>/dev/null
    echo 2 >$out/phase
fi
systemctl --no-block poweroff
CHECK
chmod 755 "$root/usr/local/sbin/kelvoran-container-check"
cat >"$root/etc/systemd/system/kelvoran-container-check.service" <<'UNIT'
[Unit]
Description=Check the kelvoran packages at the end of the boot
After=multi-user.target

[Service]
Type=oneshot
ExecStart=/usr/local/sbin/kelvoran-container-check

[Install]
WantedBy=multi-user.target
UNIT
ln -sf /etc/systemd/system/kelvoran-container-check.service \
    "$root/etc/systemd/system/multi-user.target.wants/kelvoran-container-check.service"

# --keep-unit and --register=no: there is no systemd on the host to make a
# scope or register with; --console=pipe: no terminal.
boot() {
    local log="$work/boot-$1.log"
    if ! timeout 300 systemd-nspawn -D "$root" --boot --keep-unit --register=no --console=pipe >"$log" 2>&1 </dev/null; then
        tail -n 30 "$log" >&2
        if [[ $1 == 1 && ! -f "$results/phase" ]]; then
            skip "systemd-nspawn could not boot the container here (its output is in $log)"
        fi
        fail "boot $1 did not end with a clean power-off (its output is in $log)"
    fi
    [[ "$(cat "$results/phase" 2>/dev/null)" == "$1" ]] || fail "boot $1 did not run the check (see $log)"
}

value() { cat "$results/$1" 2>/dev/null; }

boot 1
[[ "$(value install.dpkg)" == 0 ]] || fail "dpkg -i failed in the container: $(cat "$results/dpkg.log")"
[[ "$(value install.timer-enabled)" == enabled ]] || fail "the install left the timer $(value install.timer-enabled)"
[[ "$(value install.timer-active)" == active ]] || fail "the install left the timer $(value install.timer-active)"
[[ "$(value install.wrote)" == yes ]] || fail "the service started by the install wrote no inventory"
[[ -z "$(value install.failed)" ]] || fail "units failed in the first boot: $(value install.failed)"
echo "boot 1: the packages installed under systemd, the timer enabled and started, the inventory written"

boot 2
[[ "$(value boot.timer-enabled)" == enabled ]] || fail "after a reboot the timer is $(value boot.timer-enabled)"
[[ "$(value boot.result)" == success ]] || fail "the boot run ended with $(value boot.result): $(value boot.journal)"
network="$(value boot.network-online)" started="$(value boot.service-start)"
[[ "$network" -gt 0 && "$started" -ge "$network" ]] ||
    fail "the boot run started at ${started} µs, network-online.target was reached at ${network} µs"
[[ -z "$(value boot.journal-errors)" ]] || fail "the service's journal has errors: $(value boot.journal-errors)"
[[ -z "$(value boot.failed)" ]] || fail "units failed in the second boot: $(value boot.failed)"
if ! difference="$(inventory_differences "$results/service.prom" "$results/tool.prom")"; then
    fail "the service's inventory differs from the tool's:"$'\n'"$difference"
fi
[[ "$(value escape.result)" != success && "$(value escape.wrote)" != yes ]] ||
    fail "in the service's sandbox, 'mount -o remount,bind,rw /' and a write under /var/lib succeeded"
echo "boot 2: in the service's sandbox, the remount is refused: $(value escape.journal)"
echo "boot 2: systemd-analyze security, online: $(value boot.security)"
echo "boot 2: the timer's run at boot started $(((started - network) / 1000)) ms after network-online.target" \
    "and succeeded; its journal:"
sed 's/^/    /' "$results/boot.journal"
echo "the file in node_exporter's folder is the tool's inventory ($(grep -c '^kelvoran_' "$results/service.prom") series); no unit failed"
