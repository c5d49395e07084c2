#!/bin/sh
# Runs a test program inside a network namespace of its own, made for it and
# removed afterwards. Exits 77 (skipped) when the namespace cannot be made:
# without root, or without ip.
if [ "$(id -u)" != 0 ]; then
    echo "skipped: making a network namespace needs root"
    exit 77
fi
if ! command -v ip >/dev/null 2>&1; then
    echo "skipped: ip (iproute2) is not installed"
    exit 77
fi
namespace="kelvoran-test-$$"
if ! ip netns add "$namespace"; then
    echo "skipped: this kernel refused a network namespace"
    exit 77
fi
trap 'ip netns delete "$namespace"' EXIT
trap 'exit 130' INT TERM
ip netns exec "$namespace" "$@"
