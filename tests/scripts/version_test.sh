#!/usr/bin/env bash
# The version of the newest entry of debian/changelog is the project's one version number, that
# of CMake's project(); the README's table of what building needs gives the oldest versions of
# cmake/minimum-versions, which CMake and install-deps read.
#
#   version_test.sh SOURCE_DIR PROJECT_VERSION
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source_dir=$1 version=$2

changelog=$(sed -n '1s/^quillmoss (\([^)]*\)).*/\1/p' "$source_dir/debian/changelog")
[ -n "$changelog" ] || fail "debian/changelog does not begin with an entry of quillmoss"
[ "$changelog" = "$version" ] ||
    fail "debian/changelog says $changelog, CMake's project() says $version"
echo "debian/changelog and project() both say $version"

while read -r name minimum; do
    case "$name" in cmake) label=CMake ;; glfw) label=GLFW ;; glew) label=GLEW ;; *) continue ;; esac
    grep -q "^| $label $minimum or later" "$source_dir/README.md" ||
        fail "README.md does not say $label $minimum or later, as cmake/minimum-versions does"
done <"$source_dir/cmake/minimum-versions"
echo "README.md names the oldest versions of cmake/minimum-versions"
