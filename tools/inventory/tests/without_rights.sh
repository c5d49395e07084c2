#!/bin/sh
# Runs a command without root and without capabilities: as nobody when
# started by root, else as the caller, who has neither already.
if [ "$(id -u)" -eq 0 ]; then
    exec setpriv --reuid=65534 --regid=65534 --clear-groups --inh-caps=-all "$@"
fi
exec "$@"
