#!/usr/bin/env bash
# install-deps with packages missing, and neither root nor sudo to install them: it installs
# nothing, names the missing packages and what the program needs in generic words, points to
# the README and fails. Every package is missing from an empty package database, and sudo from
# PATH; as root, the test runs install-deps as the user nobody, from a copy of the source tree
# that nobody can read wherever the clone lies.
#
#   install_deps_unprivileged_test.sh SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source_dir=$1

as_user=()
[ "$(id -u)" -ne 0 ] || as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
copy=$(copy_of_source "$source_dir")
admin="$scratch/dpkg"
mkdir -p "$admin/updates" "$admin/info"
touch "$admin/status"
no_sudo=$(path_without sudo)
chmod -R a+rX "$scratch"

expect_explanation "packages missing, neither root nor sudo" "${as_user[@]}" \
    env PATH="$no_sudo" DPKG_ADMINDIR="$admin" "$copy/scripts/install-deps" run
grep -q "cmake ninja-build g++ .* are missing" "$scratch/said" || fail "the missing are not named"
