#!/usr/bin/env bash
# The source package, as dpkg-source makes it from a clone that the scripts have built in: it
# leaves out build/ and .git, and lintian, with its informational tags too, finds no error, no warning
# and nothing out of date in it.
#
#   source_package_test.sh SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source_dir=$1
needs dpkg-source lintian

tree="$scratch/quillmoss"
mv "$(copy_of_source "$source_dir")" "$tree"
mkdir -p "$tree/build/deb" "$tree/.git"
echo "what a build leaves" >"$tree/build/deb/left-over"
echo "ref: refs/heads/main" >"$tree/.git/HEAD"
(cd "$scratch" && dpkg-source --build quillmoss >"$scratch/dpkg-source.log" 2>&1) ||
    { cat "$scratch/dpkg-source.log" >&2; fail "dpkg-source failed"; }
dsc=("$scratch"/quillmoss_*.dsc)
tarball=("$scratch"/quillmoss_*.tar.*)
echo "the source package: ${dsc[0]##*/}, ${tarball[0]##*/}"
if tar -tf "${tarball[0]}" | grep -E '^[^/]+/(build|\.git)/'; then
    fail "the source package holds the above"
fi
echo "it holds neither build/ nor .git"

# A lintian older than the Debian Policy that debian/control names knows no policy as new, and
# says so (newer-standards-version): that warning is about lintian, not the package.
status=0
lintian -I "${dsc[0]}" >"$scratch/lintian" 2>&1 || status=$?
cat "$scratch/lintian"
[ "$status" -eq 0 ] || fail "lintian: status $status"
if grep -E '^[EW]: |out-of-date' "$scratch/lintian" |
    grep -v '^W: quillmoss source: newer-standards-version '; then
    fail "lintian found the above"
fi
if grep -q '^W: quillmoss source: newer-standards-version ' "$scratch/lintian"; then
    echo "lintian -I: no error, nothing out of date, and no warning but that this lintian" \
        "knows no Debian Policy as new as the package's"
else
    echo "lintian -I: no error, no warning, nothing out of date"
fi
