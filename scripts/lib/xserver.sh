# shellcheck shell=bash
# A private X server for the scripts, and the program's window on it; source this file.
source "$(dirname "${BASH_SOURCE[0]}")/at-exit.sh"

# Starts an X server of its own (scripts/lib/private-xvfb), exports DISPLAY, and stops the
# server when the calling shell exits.
start_private_xvfb() {
    local display_file pid
    display_file=$(mktemp)
    "$(dirname "${BASH_SOURCE[0]}")/private-xvfb" 3>"$display_file" >/dev/null 2>&1 &
    pid=$!
    [ -n "${xvfb_pids+set}" ] || at_exit stop_private_xvfbs
    xvfb_pids+=("$pid")
    until [ -s "$display_file" ]; do
        if ! kill -0 "$pid" 2>/dev/null; then
            command -v Xvfb >/dev/null ||
                echo "Xvfb is not installed: install the Debian package xvfb" >&2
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

stop_private_xvfbs() {
    kill "${xvfb_pids[@]}" 2>/dev/null
}

# The start of a command that runs a program on the X server alone: GLFW 3.4 then looks for no
# Wayland compositor, as it otherwise does first (and libwayland complains where there is no
# XDG_RUNTIME_DIR). "${on_x11[@]}" PROGRAM... & makes the program itself the job.
# shellcheck disable=SC2034 # for the scripts that source this file
on_x11=(env -u WAYLAND_DISPLAY XDG_SESSION_TYPE=x11)

# Waits up to SECONDS for the program's window, the visible one titled "Quillmoss", while the
# program, the job of the calling shell with process PID, runs; sets PROGRAM_WINDOW to its id.
# When none appears it says why on standard error, with the program's status if it ended, and
# returns 1.
find_program_window() {
    local pid=$1 seconds=$2 start=$SECONDS
    PROGRAM_WINDOW=""
    while kill -0 "$pid" 2>/dev/null && ((SECONDS - start < seconds)); do
        PROGRAM_WINDOW=$(xdotool search --onlyvisible --name '^Quillmoss$' 2>/dev/null |
            head -n 1) || true
        [ -z "$PROGRAM_WINDOW" ] || return 0
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        echo "no window appeared in $seconds s, and the program still runs" >&2
    else
        local status=0
        wait "$pid" || status=$?
        echo "the program ended with status $status before its window appeared" >&2
    fi
    return 1
}

# Presses Escape in WINDOW and waits for the program, the job with process PID, to end; sets
# PROGRAM_STATUS to its status. Returns 1, saying so, when the key could not be pressed.
escape_and_wait() {
    local window=$1 pid=$2
    if ! xdotool windowfocus --sync "$window" key Escape; then
        echo "xdotool could not press Escape in the window" >&2
        return 1
    fi
    local status=0
    wait "$pid" || status=$?
    # shellcheck disable=SC2034 # for the caller
    PROGRAM_STATUS=$status
}
