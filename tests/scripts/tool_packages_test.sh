#!/usr/bin/env bash
# The packages that a test names when it skips for a missing command (tests/support/
# missing-tools, from tests/support/tool_packages.txt): each command of the table comes with the
# package named beside it, or with one that package depends on, and that package is one that
# the purpose named beside it installs (scripts/install-deps --list), where the release has it.
# A missing command is named with its package, an unknown one without, and none when all are
# there.
#
#   tool_packages_test.sh SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source_dir=$1
table="$source_dir/tests/support/tool_packages.txt"
missing_tools="$source_dir/tests/support/missing-tools"

# The packages that own the file, by its path and by the path that its links lead to.
owners() {
    { dpkg -S "$1" 2>/dev/null; dpkg -S "$(readlink -f "$1")" 2>/dev/null; } |
        sed 's/:.*//; s/, /\n/g' | sort -u
}

# The names of the packages that a package depends on, without versions or alternatives.
dependencies() {
    dpkg-query -W -f='${Depends}' "$1" 2>/dev/null | tr ',|' '\n\n' |
        sed 's/([^)]*)//; s/:any//; s/ //g' | grep . || true
}

# The rows of the packages that this release has, each in its purpose's list.
rows="$scratch/rows"
while read -r command package purpose; do
    if ! "$source_dir/scripts/install-deps" --list "$purpose" | grep -qx "$package"; then
        apt-cache show --no-all-versions "$package" >/dev/null 2>&1 &&
            fail "$command: scripts/install-deps $purpose does not install $package"
        echo "$command: $package is not in this release"
        continue
    fi
    echo "$command $package $purpose" >>"$rows"
done < <(grep -v '^#' "$table" | grep .)

# Each of those commands is its package's.
# shellcheck disable=SC2046 # one command a word
needs $(cut -d ' ' -f 1 "$rows")
while read -r command package purpose; do
    # Where packages put commands; a command of the same name in /usr/local is no package's.
    path=""
    for dir in /usr/bin /usr/sbin /bin /sbin; do
        [ -n "$path" ] || [ ! -x "$dir/$command" ] || path="$dir/$command"
    done
    [ -n "$path" ] || fail "$command is installed, but in no folder of Debian's packages"
    owned_by=$(owners "$path")
    if ! grep -qx "$package" <<<"$owned_by" &&
        ! grep -qxF -f <(dependencies "$package") <<<"$owned_by"; then
        fail "$command ($path) comes with ${owned_by:-no package}, not with $package"
    fi
    echo "$command: $package, which scripts/install-deps $purpose installs"
done <"$rows"

# What a test skips with.
no_xvfb=$(path_without Xvfb)
said=$(PATH="$no_xvfb" "$missing_tools" xdotool Xvfb no-such-command) && fail "missing-tools: status 0"
expected="Xvfb is not installed: install the Debian package xvfb (scripts/install-deps test installs it).
no-such-command is not installed."
[ "$said" = "$expected" ] || fail "missing-tools said: $said"
said=$("$missing_tools" Xvfb xdotool) || fail "missing-tools: status 1 with both installed: $said"
[ -z "$said" ] || fail "missing-tools said, with both installed: $said"
echo "missing-tools names a missing command with its package, an unknown one alone, none else"
