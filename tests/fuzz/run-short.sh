#!/usr/bin/env bash
# One deterministic fuzz run: fixed seed, fixed number of executions, the
# kept corpus read but never written.
# usage: run-short.sh FUZZER SCRATCH_DIR CORPUS_DIR RUNS
set -euo pipefail
fuzzer="$1" scratch="$2" corpus="$3" runs="$4"
rm -rf "$scratch"
mkdir -p "$scratch"
# libFuzzer writes new inputs into the first directory it is given.
exec "$fuzzer" -seed=1 -runs="$runs" -max_len=8192 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$scratch/" "$scratch" "$corpus"
