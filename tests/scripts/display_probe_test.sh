#!/usr/bin/env bash
# The probe that scripts/run asks whether a display is there: no with neither an X server nor
# a Wayland compositor, yes with an X server.
#
#   display_probe_test.sh DISPLAY_PROBE
set -euo pipefail
source "$(dirname "$0")/lib.sh"
probe=$1
needs Xvfb

mkdir -m 700 "$scratch/runtime"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$scratch/runtime" "$probe" 2>/dev/null ||
    status=$?
[ "$status" -eq 1 ] || fail "no display: status $status, not 1"
echo "no display: status 1"

start_private_xvfb
"${on_x11[@]}" "$probe" || fail "an X server was not found"
echo "an X server: status 0"
