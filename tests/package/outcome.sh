# shellcheck shell=bash
# Sourced by the package tests: how a test ends, and the comparison of two
# inventories the service and the tool wrote.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# CTest counts exit status 77 as skipped (SKIP_RETURN_CODE).
skip() {
    echo "skipped: $*"
    exit 77
}

# Nothing but the differences between two Prometheus inventories, leaving
# out the memory figures that move between two runs; fails when there are
# any.
inventory_differences() {
    local moving='^kelvoran_memory_(available|used)_bytes '
    diff <(grep -Ev "$moving" "$1") <(grep -Ev "$moving" "$2")
}
