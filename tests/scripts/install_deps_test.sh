#!/usr/bin/env bash
# install-deps where it cannot install: without Debian's tools, and with packages missing but
# neither root nor sudo. Each case installs nothing, names what the program needs in generic
# words, points to the README and fails; scripts/run builds and runs the program all the same.
#
#   install_deps_test.sh SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source_dir=$1
install_deps="$source_dir/scripts/install-deps"

# Runs install-deps as the arguments say; checks the status and the generic words.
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

no_apt=$(path_without_apt)
expect_explanation "no apt-get and dpkg-query" env PATH="$no_apt" "$install_deps" run
grep -q "no apt-get and dpkg-query" "$scratch/said" || fail "the reason is not given"

# Every package missing from an empty package database; no sudo on PATH, and not root.
admin="$scratch/dpkg"
mkdir -p "$admin/updates" "$admin/info"
touch "$admin/status"
chmod -R a+rX "$scratch"
no_sudo="$scratch/no-sudo"
mkdir -p "$no_sudo"
for tool in "$no_apt"/*; do
    [ "${tool##*/}" = sudo ] || ln -s "$(readlink "$tool")" "$no_sudo/${tool##*/}"
done
ln -sf "$(command -v dpkg-query)" "$no_sudo/dpkg-query"
ln -sf "$(command -v apt-get)" "$no_sudo/apt-get"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    chmod a+rx "$scratch" "$no_sudo"
fi
expect_explanation "packages missing, neither root nor sudo" \
    "${as_user[@]}" env PATH="$no_sudo" DPKG_ADMINDIR="$admin" "$install_deps" run
grep -q "cmake ninja-build g++ .* are missing" "$scratch/said" || fail "the missing are not named"

status=0
"$install_deps" no-such-purpose >/dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "an unknown purpose gave status $status, not 2"
echo "an unknown purpose: usage, status 2"

# scripts/run does not need Debian to build: without apt it goes on with what is installed.
copy=$(copy_of_source "$source_dir")
expect_window_then_escape env PATH="$no_apt" "$copy/scripts/run"
grep -q "building with what this system has" "$scratch/output" || fail "run said nothing of it"
echo "scripts/run without apt: built, ran, and ended on Escape"
