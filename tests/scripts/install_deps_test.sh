#!/usr/bin/env bash
# install-deps without Debian's tools: it installs nothing, names what the program needs in
# generic words, points to the README and fails; scripts/run builds and runs the program all the
# same. An unknown purpose gives the usage. The README names each package that scripts/run
# installs for a display.
#
#   install_deps_test.sh SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source_dir=$1
install_deps="$source_dir/scripts/install-deps"

no_apt=$(path_without apt-get dpkg-query)
expect_explanation "no apt-get and dpkg-query" env PATH="$no_apt" "$install_deps" run
grep -q "no apt-get and dpkg-query" "$scratch/said" || fail "the reason is not given"

for package in $("$install_deps" --list display); do
    grep -q "\`$package\`" "$source_dir/README.md" ||
        fail "README.md does not name $package, which scripts/run installs without a display"
done
echo "README.md names the packages that scripts/run installs without a display"

status=0
"$install_deps" no-such-purpose >/dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "an unknown purpose gave status $status, not 2"
echo "an unknown purpose: usage, status 2"

# scripts/run does not need Debian to build: without apt it goes on with what is installed.
needs Xvfb xdotool
copy=$(copy_of_source "$source_dir")
expect_window_then_escape env PATH="$no_apt" "$copy/scripts/run"
grep -q "building with what this system has" "$scratch/output" || fail "run said nothing of it"
echo "scripts/run without apt: built, ran, and ended on Escape"
