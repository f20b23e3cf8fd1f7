#!/usr/bin/env bash
# The package that scripts/build-deb left, installed by apt as the README says, onto a system
# that holds its libraries already without their recommendations, as scripts/build-deb leaves
# a machine (install-deps installs with --no-install-recommends): where the release's GLFW
# draws a Wayland window's title bar with libdecor, apt brings a plugin of libdecor's with the
# package, GTK's; where it does not, the package recommends none. In a throwaway root of this
# release (scripts/lib/throwaway-root), as the autopkgtest runs, whose base system is kept in
# CACHE. Prints how many packages apt brought.
#
#   package_install_test.sh DEB_BUILD CACHE
set -euo pipefail
source "$(dirname "$0")/lib.sh"
deb_build=${1:-} cache=$2

find_package_in "$deb_build"
work="$scratch/work"
mkdir -p "$work"
cp "$deb" "$work/"
# The libraries are the package's dependencies, each without its recommendations.
libraries=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/[(|].*//; s/ //g' | tr '\n' ' ')
status=0
in_throwaway_root "$cache" "$work" "
    apt-get -q update >/dev/null &&
    apt-get install -y -q --no-install-recommends $libraries >libraries.log &&
    apt-get install -y -q ./${deb##*/} >install.log &&
    dpkg-query -W -f='\${Depends}' libglfw3 >glfw-depends &&
    { dpkg-query -W -f='\${Package} \${db:Status-Status}\n' 'libdecor-0-plugin-1-*' || true; } |
        awk '\$2 == \"installed\" { print \$1 }' >plugins" "$scratch/root.log" || status=$?
if [ "$status" -ne 0 ]; then
    cat "$scratch/root.log" "$work"/*.log >&2 2>/dev/null || true
    fail "installing the package in the throwaway root: status $status"
fi
grep -E '^[0-9]+ upgraded, [0-9]+ newly installed' "$work/install.log" | sed 's/^/apt install: /'

plugins=$(tr '\n' ' ' <"$work/plugins")
recommends=$(dpkg-deb -f "$deb" Recommends)
if grep -q 'libdecor-0-0' "$work/glfw-depends"; then
    grep -qx libdecor-0-plugin-1-gtk "$work/plugins" ||
        fail "GLFW uses libdecor, and apt installed these of its plugins: ${plugins:-none}"
    echo "GLFW uses libdecor, and apt installed its plugin ${plugins% } with the package" \
        "(Recommends: $recommends)"
else
    [[ "$recommends" != *libdecor* ]] ||
        fail "GLFW does without libdecor, and the package recommends $recommends"
    echo "GLFW does without libdecor, and the package recommends none of its plugins" \
        "(plugins installed: ${plugins:-none})"
fi
