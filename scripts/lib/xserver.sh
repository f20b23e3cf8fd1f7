# shellcheck shell=bash
# A private X server for the scripts; source this file.

# Starts an X server of its own (scripts/lib/private-xvfb), exports DISPLAY, and stops the
# server when the calling shell exits.
start_private_xvfb() {
    local display_file
    display_file=$(mktemp)
    "$(dirname "${BASH_SOURCE[0]}")/private-xvfb" 3>"$display_file" >/dev/null 2>&1 &
    XVFB_PID=$!
    trap 'kill "$XVFB_PID" 2>/dev/null || true' EXIT
    until [ -s "$display_file" ]; do
        if ! kill -0 "$XVFB_PID" 2>/dev/null; then
            echo "Xvfb did not start" >&2
            rm -f "$display_file"
            return 1
        fi
        sleep 0.05
    done
    DISPLAY=":$(head -n 1 "$display_file")"
    export DISPLAY
    rm -f "$display_file"
}
