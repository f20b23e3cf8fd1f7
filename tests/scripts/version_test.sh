#!/usr/bin/env bash
# The version of the newest entry of debian/changelog is the project's one version number, that
# of CMake's project().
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
