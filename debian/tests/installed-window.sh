# shellcheck shell=bash
# What the tests of the installed package share; source this file. Each test starts the
# installed quillmoss on an X server of its own, waits until its window shows the picture that
# the test expects, presses Escape, and checks what it printed and its status.
set -euo pipefail
# The autopkgtest runs in the source tree: the X server and the window's handling are the
# project's scripts'.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/xserver.sh"

work=$(mktemp -d "${AUTOPKGTEST_TMP:-/tmp}/quillmoss.XXXXXX")
remove_work() {
    rm -rf "$work"
}
at_exit remove_work

fail() {
    echo "FAIL: $*"
    exit 1
}

# Prints the mean difference, in steps of 0 to 255 per channel, between two pictures of one
# size in any netpbm format.
mean_difference() {
    paste <(pamtopnm -plain "$1" | tail -n +4 | tr -s ' ' '\n' | grep .) \
        <(pamtopnm -plain "$2" | tail -n +4 | tr -s ' ' '\n' | grep .) |
        awk '{ d = $1 - $2; s += d < 0 ? -d : d; n++ } END { printf "%.1f\n", n ? s / n : 255 }'
}

# The installed picture as the 640 by 480 square of the 800 by 600 window shows it: the centred
# 80%, upright.
installed_picture() {
    bmptopnm /usr/share/quillmoss/RedLeavesTexture.bmp 2>/dev/null |
        pamscale -xsize 640 -ysize 480
}

# Runs COMMAND... in FOLDER with the user's own environment on an X11 desktop, and checks that
# its window shows EXPECTED (a picture made by installed_picture or from it) in the square
# within a black margin, that Escape ends it with status 0, and that it printed its start-up
# lines and nothing on standard error.
expect_picture() {
    local folder=$1 expected=$2
    shift 2
    start_private_xvfb
    (cd "$folder" && exec "${on_x11[@]}" "$@") >"$work/stdout" 2>"$work/stderr" &
    local program=$!
    if ! find_program_window "$program" 60 2>"$work/why"; then
        cat "$work/stdout" "$work/stderr"
        fail "$(cat "$work/why")"
    fi
    local window=$PROGRAM_WINDOW

    # The first frame follows the window's appearance: wait until the square is the picture.
    local difference=255 tries
    for ((tries = 0; tries < 100; tries++)); do
        if xwd -silent -id "$window" 2>/dev/null | xwdtopnm 2>/dev/null >"$work/window.ppm" &&
            pamcut -left 80 -top 60 -width 640 -height 480 "$work/window.ppm" \
                >"$work/square.ppm" 2>/dev/null; then
            difference=$(mean_difference "$work/square.ppm" "$expected")
            awk -v d="$difference" 'BEGIN { exit !(d <= 8) }' && break
        fi
        sleep 0.1
    done
    echo "the square differs from the expected picture by $difference of 255 on average"
    awk -v d="$difference" 'BEGIN { exit !(d <= 8) }' || fail "the square is not the picture"
    local size
    size=$(pamfile "$work/window.ppm" | grep -o '[0-9]* by [0-9]*')
    [ "$size" = "800 by 600" ] || fail "the window is $size, not 800 by 600"
    pamcut -left 0 -top 0 -width 80 -height 600 "$work/window.ppm" >"$work/margin.ppm"
    [ "$(pamtopnm -plain "$work/margin.ppm" | tail -n +4 | tr -s ' ' '\n' | grep . | sort -u)" = 0 ] ||
        fail "the margin beside the square is not black"

    escape_and_wait "$window" "$program" 2>&1 || fail "no Escape"
    [ "$PROGRAM_STATUS" -eq 0 ] || fail "ended with status $PROGRAM_STATUS on Escape"
    grep -q '^Renderer: ' "$work/stdout" && grep -q '^Press ESCAPE to exit\.$' "$work/stdout" ||
        { cat "$work/stdout"; fail "the start-up lines are missing"; }
    [ ! -s "$work/stderr" ] || { cat "$work/stderr"; fail "it wrote to standard error"; }
    echo "it showed the picture and ended with status 0 on Escape"
}
