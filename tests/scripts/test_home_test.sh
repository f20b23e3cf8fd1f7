#!/usr/bin/env bash
# The tests leave nothing in the home of whoever runs them: a sample of the suite's tests whose
# programs keep settings, caches and data in a home (Chromium and Firefox, GNOME's mutter at a
# fractional scale with its settings, KWin, openbox, weston, sway, wine), run again by CTest
# for a caller whose home and XDG folders are empty folders of this test's own, leaves those
# folders empty, and what the programs wrote lies in the tree's test home
# (cmake/test-home.cmake).
#
#   test_home_test.sh BUILD_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh"
build=$1

sample='^(web_page_(Chromium|Firefox)|Desktops/DesktopTest\.ShowsThePictureUprightOnAnOpaqueWindow/'
sample+='(GnomeAt1_25|Kde|X11Openbox|Weston|Sway)|'
sample+='Wine/ProgramRunTest\.ShowsThePictureOfItsFolderAndEndsOnEscape/Windows)( |$)'
(cd "$build" && ctest -N -R "$sample" -FS windows_zip) >"$scratch/listed"
grep -q '^ *Test *#' "$scratch/listed" || skip "none of the sample's tests is in $build"
sed -n 's/^ *Test *#[0-9]*: //p' "$scratch/listed"

caller="$scratch/caller"
mkdir -p "$caller/home" "$caller/config" "$caller/cache" "$caller/data" "$caller/state"
touch "$scratch/start"
# The Windows build's tests run from the archive that the outer run unpacked already.
status=0
(cd "$build" && env HOME="$caller/home" XDG_CONFIG_HOME="$caller/config" \
    XDG_CACHE_HOME="$caller/cache" XDG_DATA_HOME="$caller/data" XDG_STATE_HOME="$caller/state" \
    ctest -R "$sample" -FS windows_zip -j 4 --output-on-failure \
    --output-junit "$scratch/sample.xml") >"$scratch/run" 2>&1 || status=$?
grep -E '^[0-9]+% tests passed|tests failed' "$scratch/run" || true
[ "$status" -eq 0 ] || { cat "$scratch/run" >&2; fail "the sample's tests failed"; }
grep -q 'status="run"' "$scratch/sample.xml" || skip "every test of the sample skipped here"

left=$(find "$caller" -mindepth 2)
[ -z "$left" ] || fail "the tests wrote into the caller's home and XDG folders: $left"
wrote=$(find "$build/test-home" -newer "$scratch/start" | wc -l)
[ "$wrote" -gt 0 ] || fail "nothing was written into $build/test-home either: the sample proves nothing"
echo "the caller's home and XDG folders are as empty as they were; $wrote files and folders" \
    "of the programs' are in the tree's test home"
