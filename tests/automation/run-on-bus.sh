#!/bin/sh
# Runs a command on a private session bus inside a fresh home folder, so bus tests never see the
# user's bus, settings or activation files. The bus daemon reads XDG_DATA_HOME when it starts, so
# it is set before the daemon runs: activation files written there are the ones it finds.
set -eu
home=$(mktemp -d "${TMPDIR:-/tmp}/velko-bus-XXXXXX")
# A program the bus started may still be writing its settings as the bus goes away.
trap 'rm -rf "$home" 2>/dev/null || { sleep 2; rm -rf "$home"; }' EXIT INT TERM
mkdir -p "$home/config" "$home/data/dbus-1/services" "$home/cache" "$home/runtime"
chmod 700 "$home/runtime"
export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
       XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/runtime"
unset XDG_DOCUMENTS_DIR XDG_DESKTOP_DIR DBUS_SESSION_BUS_ADDRESS
status=0
dbus-run-session -- "$@" || status=$?
exit $status
