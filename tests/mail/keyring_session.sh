#!/bin/sh
# Runs a command with a desktop keyring of its own: started inside
# dbus-run-session, a gnome-keyring with a fresh home folder, unlocked.
set -e
HOME=$(mktemp -d)
export HOME
trap 'rm -rf "$HOME"' EXIT
eval "$(printf 'keyring-of-the-test' | gnome-keyring-daemon --unlock --components=secrets)"
export GNOME_KEYRING_CONTROL
KEYRING_HOME="$HOME" "$@"
