#!/bin/sh
# Runs a test program inside a D-Bus session of its own with gnome-keyring's
# Secret Service, its login keyring unlocked with a test password: the
# keyring tests talk to a real keyring, never to the user's. Everything the
# daemon keeps lies in a folder that goes away afterwards; the session bus
# and the daemon end with the program.
set -eu
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/home" "$dir/data" "$dir/run" "$dir/config" "$dir/cache"
chmod 700 "$dir" "$dir/run"
status=0
HOME="$dir/home" XDG_DATA_HOME="$dir/data" XDG_RUNTIME_DIR="$dir/run" XDG_CONFIG_HOME="$dir/config" \
XDG_CACHE_HOME="$dir/cache" \
    dbus-run-session -- sh -c 'printf "brenox-test" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
                               exec "$@"' sh "$@" || status=$?
exit $status
