#!/usr/bin/env bash
# The tree's own checks of its sources, with the tools that the project names: CHECK is
#   format  the C and C++ sources are formatted as .clang-format says (clang-format -i makes
#           them so);
#   shell   every shell script (the scripts, scripts/lib, the tests' scripts and the package's
#           tests), and every file they source, is clean under shellcheck -S warning.
# Folders that builds make (build/, out/) and .git are no part of the sources.
#
#   source_checks_test.sh SOURCE_DIR CHECK
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source_dir=$1 check=$2

# The files of the tree, one a line, relative to it.
tree_files() {
    (cd "$source_dir" && find . \( -path ./build -o -path ./out -o -path ./.git \) -prune -o \
        -type f -print | sed 's|^\./||' | LC_ALL=C sort)
}

cd "$source_dir"
case "$check" in
format)
    needs clang-format
    tree_files | grep -E '\.(c|cpp|h)$' >"$scratch/files"
    echo "clang-format $(clang-format --version | grep -o '[0-9][0-9.]*' | head -n 1):" \
        "$(wc -l <"$scratch/files") C and C++ files"
    xargs -d '\n' clang-format --dry-run -Werror <"$scratch/files" ||
        fail "clang-format would change the files above; run clang-format -i on them"
    ;;
shell)
    needs shellcheck
    tree_files | while read -r file; do
        if [[ "$file" == *.sh ]] || head -n 1 "$file" | grep -qE '^#!.*[/ ](ba)?sh$'; then
            echo "$file"
        fi
    done >"$scratch/files"
    echo "shellcheck $(shellcheck --version | sed -n 's/^version: //p'):" \
        "$(wc -l <"$scratch/files") shell scripts"
    xargs -d '\n' shellcheck --external-sources --source-path=SCRIPTDIR -S warning \
        <"$scratch/files" || fail "shellcheck found the above"
    ;;
*) fail "no such check: $check" ;;
esac
echo "clean"
