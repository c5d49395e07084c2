#!/usr/bin/env bash
# The long fuzz run: builds the linux-fuzz tree and runs every target, all
# at once, for RUNS executions each (a million by default), from the kept
# corpus. New inputs go to a scratch corpus beside the build, never into the
# repository; a finding is written there as crash-*, leak-* or timeout-*.
# Prints, per target, the executions, the time, coverage, features and the
# corpus size libFuzzer reported last.
# usage: tests/fuzz/run-long.sh [RUNS]   (BUILD_DIR overrides build/linux-fuzz)
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
runs="${1:-1000000}"
build="${BUILD_DIR:-$root/build/linux-fuzz}"
targets=(disk adapters processor memory_identity)

(cd "$root" && cmake --preset linux-fuzz -B "$build" >/dev/null &&
    cmake --build "$build" --target kelvoran_fuzz -j"$(nproc)" >/dev/null) || exit 1

scratch="$build/fuzz-long"
for name in "${targets[@]}"; do
    rm -rf "${scratch:?}/$name"
    mkdir -p "$scratch/$name/corpus"
    "$build/tests/fuzz/fuzz_$name" -runs="$runs" -max_len=8192 -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$scratch/$name/" "$scratch/$name/corpus" "$root/tests/fuzz/corpus/$name" \
        >"$scratch/$name/log" 2>&1 &
done

status=0
wait_status() { wait "$1" || status=1; }
for job in $(jobs -p); do
    wait_status "$job"
done

for name in "${targets[@]}"; do
    log="$scratch/$name/log"
    echo "== $name"
    grep -E '^#[0-9]+[[:space:]]+(DONE|INITED)' "$log" | tail -n 2
    grep -E '^Done [0-9]+ runs' "$log" || echo "no completion line: see $log"
    grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' "$log"
    echo "corpus files: $(find "$scratch/$name/corpus" -type f | wc -l) found, $(find "$root/tests/fuzz/corpus/$name" -type f | wc -l) kept"
    ls "$scratch/$name" | grep -E '^(crash|leak|timeout|oom)-' && status=1
done
exit "$status"
