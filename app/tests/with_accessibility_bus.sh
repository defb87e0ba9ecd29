#!/bin/sh
# Runs a command on a private session bus of its own (nothing else on it, no service activated);
# the accessibility test serves the accessibility bus's address there itself.
exec dbus-run-session --config-file="$(dirname "$0")/accessibility_bus.conf" -- "$@"
