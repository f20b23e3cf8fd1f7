# shellcheck shell=bash
# What the tests of the scripts share; source this file. Each test gets its own scratch folder,
# removed at exit with anything it started.

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/xserver.sh"

scratch=$(mktemp -d)
# Only the shell's own jobs that are still running: a process that has ended and been waited
# for may have passed its number on to any other process.
cleanup() {
    local jobs
    jobs=$(jobs -p)
    [ -z "$jobs" ] || kill $jobs 2>/dev/null || true
    rm -rf "$scratch"
}
at_exit cleanup

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Ends the test as skipped, with the status that CTest takes for it (SKIP_RETURN_CODE 77).
skip() {
    echo "SKIP: $*"
    exit 77
}

# Skips the test at once where a command that it needs is not installed, naming the Debian
# package that brings it (tests/support/missing-tools).
needs() {
    local said
    said=$("$(dirname "${BASH_SOURCE[0]}")/../support/missing-tools" "$@") || skip "$said"
}

# The package that scripts/build-deb left in the folder DEB_BUILD becomes $deb; without one the
# test skips.
find_package_in() {
    local debs=("$1"/quillmoss_*.deb)
    [ -n "$1" ] && [ -f "${debs[0]}" ] || skip "no package to test; scripts/build-deb makes one"
    # shellcheck disable=SC2034 # for the test that sources this file
    deb=${debs[0]}
}

# Runs COMMAND with bash -c as root in a throwaway root of this release whose base system is kept
# in CACHE (scripts/lib/throwaway-root), in a copy of the folder WORK, which gets its output
# back; the root's own output goes to LOG. Runs as root, or through sudo where it asks no
# password; without either the test skips. Returns the command's status.
in_throwaway_root() {
    local cache=$1 work=$2 command=$3 log=$4 as_root=() status=0
    needs debootstrap
    if [ "$(id -u)" -ne 0 ]; then
        sudo -n true 2>/dev/null || skip "a throwaway root needs root, or sudo without a password"
        as_root=(sudo -n)
    fi
    "${as_root[@]}" "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/throwaway-root" "$cache" \
        "$work" "$command" >"$log" 2>&1 || status=$?
    [ ${#as_root[@]} -eq 0 ] || sudo -n chown -R "$(id -u):$(id -g)" "$work"
    return "$status"
}

# Runs install-deps as the arguments say, and checks that it installed nothing and said what
# the program needs in generic words; what it said is in $scratch/said.
expect_explanation() {
    local case=$1 status=0
    shift
    "$@" >"$scratch/said" 2>&1 || status=$?
    [ "$status" -eq 1 ] || { cat "$scratch/said" >&2; fail "$case: status $status, not 1"; }
    local line
    for line in "so nothing is installed" "CMake [0-9.]+ or later" "a C\+\+17 compiler" \
        "Ninja or Make" "GLFW [0-9.]+ or later" "GLEW 2\.1 or later" "an OpenGL 3\.0 driver" \
        "README\.md"; do
        grep -Eq "$line" "$scratch/said" ||
            { cat "$scratch/said" >&2; fail "$case: no '$line' in what it said"; }
    done
    echo "$case: explained, status 1"
}

# A copy of the source tree without its build folders, as a fresh clone has it; prints its path.
copy_of_source() {
    local source=$1 copy="$scratch/source"
    mkdir -p "$copy"
    tar -C "$source" --exclude=./build --exclude=./.git -cf - . | tar -C "$copy" -xf -
    echo "$copy"
}

# A folder for PATH that offers every command of the system but the named ones, the way a
# system without them has it; prints its path.
path_without() {
    local dir="$scratch/path-without-${*// /-}" tool
    mkdir -p "$dir"
    for tool in /usr/local/bin/* /usr/bin/* /bin/* /usr/sbin/* /sbin/*; do
        [[ " $* " == *" ${tool##*/} "* ]] && continue
        [ -x "$tool" ] && [ ! -e "$dir/${tool##*/}" ] && ln -s "$tool" "$dir/${tool##*/}"
    done
    echo "$dir"
}

# Runs a command in the background on a private X server, waits for the program's window,
# presses Escape in it, and checks that the command then ended with status 0 after the program
# printed its start-up lines. The command's output is in $scratch/output.
expect_window_then_escape() {
    start_private_xvfb
    "${on_x11[@]}" "$@" >"$scratch/output" 2>&1 &
    local pid=$!
    find_program_window "$pid" 240 || { cat "$scratch/output" >&2; fail "no window"; }
    escape_and_wait "$PROGRAM_WINDOW" "$pid" || fail "no Escape"
    grep -q '^Press ESCAPE to exit\.$' "$scratch/output" ||
        { cat "$scratch/output" >&2; fail "the start-up lines are missing"; }
    [ "$PROGRAM_STATUS" -eq 0 ] ||
        { cat "$scratch/output" >&2; fail "ended with status $PROGRAM_STATUS"; }
}
