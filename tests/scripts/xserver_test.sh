#!/usr/bin/env bash
# What the scripts share for a program on a private X server (scripts/lib/xserver.sh): every
# exit action of a script runs, its own and the X server's, and the script keeps its status;
# and a window that does not come is said, with how the program stands, not waited on in
# silence.
#
#   xserver_test.sh SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh"
needs Xvfb xdotool
xserver="$1/scripts/lib/xserver.sh"

# A script with an exit action of its own, which starts a server and ends with status 3.
cat >"$scratch/script" <<EOF
set -euo pipefail
source '$xserver'
own_action() { touch '$scratch/own-action-ran'; }
at_exit own_action
start_private_xvfb
echo "\$DISPLAY" >'$scratch/display'
exit 3
EOF
status=0
bash "$scratch/script" || status=$?
[ "$status" -eq 3 ] || fail "the script ended with status $status, not its own 3"
[ -f "$scratch/own-action-ran" ] || fail "starting the X server replaced the script's exit action"
display=$(cat "$scratch/display")
for ((tries = 0; tries < 100; tries++)); do
    DISPLAY=$display xdotool getdisplaygeometry >/dev/null 2>&1 || break
    sleep 0.1
done
! DISPLAY=$display xdotool getdisplaygeometry >/dev/null 2>&1 ||
    fail "the X server on $display still runs after the script ended"
echo "the script's own exit action ran, its X server stopped, and it kept status 3"

start_private_xvfb
sh -c 'exit 5' &
find_program_window $! 20 2>"$scratch/why" && fail "a window was found for a program that ended"
grep -qx "the program ended with status 5 before its window appeared" "$scratch/why" ||
    { cat "$scratch/why" >&2; fail "the ended program's status is not said"; }
echo "a program that ended: $(cat "$scratch/why")"

sleep 60 &
find_program_window $! 1 2>"$scratch/why" && fail "a window was found for a program without one"
grep -qx "no window appeared in 1 s, and the program still runs" "$scratch/why" ||
    { cat "$scratch/why" >&2; fail "the missing window is not said"; }
echo "a program without a window: $(cat "$scratch/why")"
