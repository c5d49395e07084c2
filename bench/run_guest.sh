#!/usr/bin/env bash
# GetHardDiskInfo on drives that open: boots the drive test's guest
# (tests/guest/guest_machine.sh), unplugs its SCSI fillers as the test's
# second round does (15 drives), and runs the guest benchmark there for an
# ATA (SATA), a SCSI (a volume of the emulated RAID controller) and an NVMe
# drive, each beside its floor.
# Saves the report under build/linux/bench-results/guest.txt. The drives
# are emulated, so only the ratios carry over.
#
#   bench/run_guest.sh [benchmark options]
set -euo pipefail

bench="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(dirname "$bench")"
build="$root/build/linux"
results="$build/bench-results"
benchmarks="$build/bench/kelvoran_guest_benchmarks"
work="$build/bench/guest"
# The drives at their numbers in the guest once the fillers are unplugged:
# sdb is the SATA disk, sdc the megasas RAID volume (a SCSI disk whose name
# its own loading stage settles), nvme0n1 either NVMe drive.
readonly drives=(ata=4:sdb scsi=5:sdc nvme=1:nvme0n1)
readonly options=(--benchmark_min_time=0.3 --benchmark_repetitions=20 --benchmark_enable_random_interleaving=true
    --benchmark_report_aggregates_only=true)

# shellcheck source=../tests/guest/guest_machine.sh
source "$root/tests/guest/guest_machine.sh"

"$root/scripts/setup-machine.sh" run test
cmake --preset linux >/dev/null
cmake --build --preset linux -j "${KELVORAN_BENCH_JOBS:-6}" --target kelvoran_guest_benchmarks >/dev/null
mkdir -p "$work" "$results"
require_tools
fetch_kernel
{
    unplug_fillers
    echo "/bin/${benchmarks##*/} ${options[*]} $* ${drives[*]} 2>&1 | sed 's/^/KV:bench /'"
} >"$work/payload.sh"
build_initramfs "$work/payload.sh" "$benchmarks"
boot_guest
report | sed -n 's/^KV:bench //p' | tee "$results/guest.txt"
grep -q 'ratio' "$results/guest.txt" || fail "the guest benchmark did not finish; console: $console"
