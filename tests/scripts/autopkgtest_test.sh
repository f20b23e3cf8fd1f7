#!/usr/bin/env bash
# The package's autopkgtest (debian/tests), the way Debian tests an installed package: the
# package that scripts/build-deb left, installed with what its tests depend on into a throwaway
# root of this release (scripts/lib/throwaway-root), and tested there by autopkgtest's null
# runner. Nothing is installed into this machine's own system. The root's base system is made
# once and kept in CACHE.
#
#   autopkgtest_test.sh SOURCE_DIR DEB_BUILD CACHE
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source_dir=$1 deb_build=${2:-} cache=$3

find_package_in "$deb_build"

work="$scratch/work"
mkdir -p "$work"
cp "$deb" "$work/"
mv "$(copy_of_source "$source_dir")" "$work/source"
status=0
in_throwaway_root "$cache" "$work" \
    "apt-get -q update >/dev/null && autopkgtest --output-dir out ${deb##*/} source/ -- null" \
    "$scratch/autopkgtest.log" || status=$?
if [ "$status" -ne 0 ]; then
    cat "$scratch/autopkgtest.log" >&2
    fail "autopkgtest: status $status"
fi
cat "$work/out/summary"
! grep -qv ' PASS$' "$work/out/summary" || fail "not every test passed"
