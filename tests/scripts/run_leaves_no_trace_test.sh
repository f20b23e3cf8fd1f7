#!/usr/bin/env bash
# scripts/run, in a copy of the tree without a display, on a driver that draws other pixels than
# llvmpipe (softpipe): it runs the program on its private X server, with its start-up lines and
# nothing from libwayland about XDG_RUNTIME_DIR, saves the screenshot under build/, and leaves
# every file outside build/ as it was, docs/screenshot.png among them.
#
#   run_leaves_no_trace_test.sh SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh"
needs Xvfb xdotool xwd xwdtopnm pngtopnm
copy=$(copy_of_source "$1")

# Every file of the tree outside build/, with its checksum.
files_outside_build() {
    (cd "$copy" && find . -path ./build -prune -o -type f -print0 | LC_ALL=C sort -z |
        xargs -0 sha256sum)
}
files_outside_build >"$scratch/before"

status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR GALLIUM_DRIVER=softpipe \
    "$copy/scripts/run" >"$scratch/output" 2>&1 || status=$?
cat "$scratch/output"
[ "$status" -eq 0 ] || fail "scripts/run ended with status $status"
grep -q '^Renderer: softpipe' "$scratch/output" || fail "the program did not run on softpipe"
! grep -q XDG_RUNTIME_DIR "$scratch/output" || fail "it complained of XDG_RUNTIME_DIR"
grep -qx "Screenshot of the window: $copy/build/screenshot.png" "$scratch/output" ||
    fail "it named no screenshot in build/"
[ "$(pngtopnm "$copy/build/screenshot.png" | pamfile | grep -o '[0-9]* by [0-9]*')" = "800 by 600" ] ||
    fail "build/screenshot.png is no 800 by 600 picture"

files_outside_build >"$scratch/after"
diff -u "$scratch/before" "$scratch/after" || fail "scripts/run changed the files above"
echo "scripts/run left every file outside build/ as it was"
