#!/usr/bin/env bash
# Two builds of one commit give the same bytes. Build A is the one that scripts/test made in the
# source tree; build B is made here, afresh, from a copy of the tree in another folder, as
# another user (where the test runs as root), under another umask, time zone and locale, and
# later. Prints the sha256 sum of every file of both.
#
#   reproducible_test.sh SOURCE_DIR ARTIFACT BUILD_A
#
# ARTIFACT is what is compared, with BUILD_A the folder that scripts/test gives its tests:
#   deb        build/deb: the package and its debug symbols, by scripts/build-deb
#   deb-arm64  build/deb-arm64: the same for 64-bit ARM, by scripts/build-deb --arm64
#   windows    build/windows: quillmoss.exe, its zip archive and its installer, by
#              scripts/build-windows
#   web        build/web: every file of the page, by scripts/build-web: the page, its scripts,
#              the program and its data, the manifest with its icons drawn from the SVG, and the
#              service worker, whose cache is named for all the others
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source_dir=$1 artifact=$2 build_a=${3:-}

# The files of one build that are compared, as paths relative to its folder.
artifact_files() {
    case "$artifact" in
    deb | deb-arm64) (cd "$1" && ls -- *.deb) ;;
    windows) (cd "$1" && ls -- Quillmoss/quillmoss.exe Quillmoss-*.zip Quillmoss-*.msi) ;;
    web) (cd "$1" && find Quillmoss -type f | LC_ALL=C sort) ;;
    esac
}

case "$artifact" in
deb) command=(scripts/build-deb) folder=build/deb ;;
deb-arm64) command=(scripts/build-deb --arm64) folder=build/deb-arm64 ;;
windows) command=(scripts/build-windows) folder=build/windows ;;
web) command=(scripts/build-web) folder=build/web ;;
*) fail "no such artifact: $artifact" ;;
esac
[ -n "$build_a" ] && [ -n "$(artifact_files "$build_a" 2>/dev/null)" ] ||
    skip "no build A to compare with; scripts/test makes one"

# Every file that the artifact is made of is among those compared.
if [ "$artifact" = web ]; then
    for file in index.html page.js quillmoss.js quillmoss.wasm quillmoss.data \
        quillmoss.webmanifest quillmoss-192.png quillmoss-512.png service-worker.js; do
        [ -f "$build_a/Quillmoss/$file" ] || fail "build A has no Quillmoss/$file"
    done
fi

# Build B runs in another umask, time zone (fourteen hours east of UTC, which needs no time zone
# data) and locale than build A, and as the user nobody where the test runs as root. The package
# is built without its tests, which build nothing that it holds. It runs four jobs at once, as
# the test tells CTest, so that the tests beside it still get their share of the machine.
umask_b=0077
[ "$(umask)" != 0077 ] || umask_b=0022
env_b=(env -i PATH="$PATH" HOME="$scratch/home" TZ=UTC-14 LANG=C LC_ALL=C
    DEB_BUILD_OPTIONS="nocheck parallel=4" CMAKE_BUILD_PARALLEL_LEVEL=4)
user=$(id -un)
nobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
mkdir -p "$scratch/home" "$scratch/another"
if [ "$(id -u)" -eq 0 ] && "${nobody[@]}" test -r "$source_dir/LICENSE"; then
    user=nobody
    env_b=("${nobody[@]}" "${env_b[@]}" USER=nobody)
    chmod 755 "$scratch"
    chown nobody:nogroup "$scratch/home" "$scratch/another"
fi
as_b() {
    (umask "$umask_b" && "${env_b[@]}" "$@")
}

# Build B's tree: a copy of the source tree, made by build B's user, in a folder of another name
# and depth. What the build would fetch from Debian comes from build A's tree as it was fetched:
# the arm64 root, and the GLFW and GLEW sources, which the Windows build builds again.
tree="$scratch/another/folder/for/build-b"
as_b mkdir -p "$tree"
tar -C "$source_dir" --exclude=./build --exclude=./.git -cf - . | as_b tar -C "$tree" -xf -
case "$artifact" in
deb-arm64)
    as_b mkdir -p "$tree/build/arm64/sysroot.apt/cache/archives"
    as_b cp -r "$source_dir/build/arm64/sysroot" "$source_dir/build/arm64/sysroot.packages" \
        "$tree/build/arm64/"
    as_b cp "$source_dir/build/arm64/sysroot.apt/cache/archives/"*.deb \
        "$tree/build/arm64/sysroot.apt/cache/archives/"
    ;;
windows)
    as_b mkdir -p "$tree/build/windows/deps/sources"
    (umask "$umask_b" && find "$source_dir/build/windows/deps/sources" -mindepth 1 -maxdepth 1 \
        -type d ! -name apt -exec "${env_b[@]}" cp -r {} "$tree/build/windows/deps/sources/" \;)
    ;;
esac

echo "build B: in $tree, as $user, umask $umask_b, TZ=UTC-14, LANG=C, later than build A"
if ! (cd "$tree" && as_b "${command[@]}") >"$scratch/build-b.log" 2>&1; then
    cat "$scratch/build-b.log" >&2
    fail "build B failed"
fi

build_b="$tree/$folder"
diff -u <(artifact_files "$build_a") <(artifact_files "$build_b") ||
    fail "builds A and B made other files"
same=true
while read -r file; do
    sum_a=$(sha256sum <"$build_a/$file" | cut -d ' ' -f 1)
    sum_b=$(sha256sum <"$build_b/$file" | cut -d ' ' -f 1)
    echo "$sum_a  A/$file"
    echo "$sum_b  B/$file"
    [ "$sum_a" = "$sum_b" ] || { echo "  differ: $file"; same=false; }
done < <(artifact_files "$build_a")
$same || fail "builds A and B of $artifact differ"
echo "$artifact: builds A and B are the same, byte for byte"
