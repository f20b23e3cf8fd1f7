# A private X server for the scripts; source this file.

# Starts Xvfb on a free display, exports DISPLAY, and stops the server when the calling shell
# exits. X servers and compositors share out display numbers through lock files,
# /tmp/.X<n>-lock, each made exclusively and holding its owner's process number; a server that
# chooses its own number (-displayfd) makes none, and one that tries a number in use may remove
# that server's socket file before it gives up. So the server starts on a number locked first,
# well above the ones that desktops and their XWayland take.
start_private_xvfb() {
    local display_file attempt display lock
    display_file=$(mktemp)
    for ((attempt = 0; attempt < 1000; attempt++)); do
        display=$((100 + ($$ + attempt) % 1000))
        lock=/tmp/.X$display-lock
        (set -C && printf '%10d\n' $$ >"$lock") 2>/dev/null || continue
        # -noreset: a program that connects as the last client leaves finds it listening.
        Xvfb ":$display" -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
            3>"$display_file" >/dev/null 2>&1 &
        XVFB_PID=$!
        until [ -s "$display_file" ] || ! kill -0 "$XVFB_PID" 2>/dev/null; do
            sleep 0.05
        done
        if [ -s "$display_file" ]; then
            XVFB_LOCK=$lock
            trap 'kill "$XVFB_PID" 2>/dev/null || true; rm -f "$XVFB_LOCK"' EXIT
            export DISPLAY=":$display"
            rm -f "$display_file"
            return 0
        fi
        rm -f "$lock"
    done
    rm -f "$display_file"
    echo "Xvfb did not start" >&2
    return 1
}
