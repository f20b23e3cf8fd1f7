#!/usr/bin/env bash
# The commands of the README's "Build it by hand", exactly as they stand there, build the
# program in a copy of the source tree and run it from data/.
#
#   readme_build_test.sh SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source_dir=$1
needs ninja Xvfb xdotool

# The first sh block after the marker line.
commands=$(awk '/^<!-- by-hand commands -->$/ { armed = 1; next }
    armed && /^```sh$/ { inside = 1; next }
    inside && /^```$/ { exit }
    inside { print }' "$source_dir/README.md")
[ -n "$commands" ] || fail "README.md has no commands after <!-- by-hand commands -->"
echo "the README's commands:"
echo "$commands"

copy=$(copy_of_source "$source_dir")
expect_window_then_escape bash -e -c "cd '$copy' && $commands"
echo "they built the program and ran it"
