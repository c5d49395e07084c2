#!/usr/bin/env bash
# Runs the packaged service's command line as the timer would, with the
# collector's folder replaced by a scratch one, then checks the file it
# wrote with promtool and with a real node_exporter reading that folder.
#
#   fleet.sh ROOT MULTIARCH WORK
#
# ROOT holds the unpacked packages; the program runs from there and loads
# the library unpacked beside it.
set -euo pipefail

root="$1" multiarch="$2" work="$3"
unit="$root/lib/systemd/system/kelvoran-inventory.service"
# Debian's node_exporter reads this folder; the unit names it.
collector_folder=/var/lib/prometheus/node-exporter

# shellcheck source=SCRIPTDIR/outcome.sh
source "$(dirname "${BASH_SOURCE[0]}")/outcome.sh"

command -v promtool >/dev/null || skip "promtool (Debian package prometheus) is not installed"
node_exporter="$(command -v prometheus-node-exporter || command -v node_exporter)" ||
    skip "node_exporter (Debian package prometheus-node-exporter) is not installed"

# The folder the service writes is the one it requires and may write.
grep -qxF "ConditionPathIsDirectory=$collector_folder" "$unit" || fail "the service does not require $collector_folder"
grep -qxF "ReadWritePaths=$collector_folder" "$unit" || fail "the service may not write $collector_folder"

rm -rf "$work"
scratch="$work/textfile"
mkdir -p "$scratch"

command_line="$(sed -n 's/^ExecStart=//p' "$unit")"
[[ -n "$command_line" && "$command_line" != *$'\n'* ]] || fail "the service has not one ExecStart"
read -ra words <<<"${command_line//$collector_folder/$scratch}"
[[ "${words[*]}" == *"$scratch/"* ]] || fail "the service's command line writes nowhere in $collector_folder: $command_line"
echo "running: $root${words[*]}"
LD_LIBRARY_PATH="$root/usr/lib/$multiarch" "$root${words[0]}" "${words[@]:1}" </dev/null ||
    fail "the service's command line exited with $?"

# One file, readable by the collector's user, and no temporary one left.
written="$(find "$scratch" -mindepth 1)"
[[ "$written" == "$scratch/kelvoran.prom" ]] || fail "the folder holds '$written', not kelvoran.prom alone"
[[ "$(stat -c %a "$written")" == 644 ]] || fail "$written has mode $(stat -c %a "$written"), not 644"
promtool check metrics <"$written" || fail "promtool rejects $written"

port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
"$node_exporter" --web.listen-address="127.0.0.1:$port" --collector.disable-defaults --collector.textfile \
    --collector.textfile.directory="$scratch" >"$work/node_exporter.log" 2>&1 &
exporter_pid=$!
trap 'kill "$exporter_pid" 2>/dev/null; wait "$exporter_pid" 2>/dev/null || true' EXIT

# Up to 15 seconds for it to listen; each request may take 2.
metrics="$(python3 - "http://127.0.0.1:$port/metrics" <<'PYTHON'
import sys, time, urllib.request
deadline = time.monotonic() + 15
while True:
    try:
        print(urllib.request.urlopen(sys.argv[1], timeout=2).read().decode())
        break
    except OSError:
        if time.monotonic() > deadline:
            sys.exit("node_exporter did not answer")
        time.sleep(0.2)
PYTHON
)" || { cat "$work/node_exporter.log" >&2; fail "no metrics from node_exporter on port $port"; }

grep -qx 'node_textfile_scrape_error 0' <<<"$metrics" ||
    fail "node_exporter could not read the file: $(grep -E '^node_textfile|level=error' <<<"$metrics$(cat "$work/node_exporter.log")")"
for series in kelvoran_machine_info kelvoran_processor_info kelvoran_memory_total_bytes kelvoran_adapters kelvoran_disks; do
    grep -qE "^${series}[{ ]" <<<"$metrics" || fail "node_exporter does not expose $series"
done
echo "node_exporter exposes the inventory: $(grep -c '^kelvoran_' <<<"$metrics") kelvoran_ series"
