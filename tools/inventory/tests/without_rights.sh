#!/bin/sh
# Runs a command without root and without capabilities: as nobody when
# started by root, else as the caller, who has neither already. With
# KEEP_CAPABILITY=sys_rawio (say), nobody keeps that one capability, as an
# ambient one.
if [ "$(id -u)" -eq 0 ]; then
    keep="${KEEP_CAPABILITY:+,+$KEEP_CAPABILITY}"
    exec setpriv --reuid=65534 --regid=65534 --clear-groups --inh-caps="-all$keep" --ambient-caps="-all$keep" "$@"
fi
if [ -n "${KEEP_CAPABILITY:-}" ]; then
    echo "skipped: giving nobody a capability takes root"
    exit 77
fi
exec "$@"
