#!/usr/bin/env bash
# The zip archive of scripts/build-windows, named by the version and the architecture, unpacks
# into one folder of that name that holds the program, its two files, the licences and how to
# run it. It is unpacked into DEST, where the tests under wine run the program from it.
#
#   windows_zip_test.sh WINDOWS_BUILD VERSION DEST
set -euo pipefail
source "$(dirname "$0")/lib.sh"
windows=$1 version=$2 dest=$3

[ -n "$windows" ] && [ -f "$windows/Quillmoss/quillmoss.exe" ] ||
    skip "no Windows build to test; scripts/build-windows makes one"
name="Quillmoss-$version-windows-x86_64"
[ -f "$windows/$name.zip" ] || fail "no $name.zip beside the Windows build"

rm -rf "$dest"
mkdir -p "$dest"
(cd "$dest" && cmake -E tar xf "$windows/$name.zip")
(cd "$dest" && find . -type f | sort) >"$scratch/files"
diff -u - "$scratch/files" <<LIST || fail "the archive's files differ from the list above"
./$name/LICENSE.txt
./$name/Quillmoss.glsl
./$name/README.txt
./$name/RedLeavesTexture.bmp
./$name/licences/GLEW.txt
./$name/licences/GLFW.txt
./$name/licences/MinGW-w64.txt
./$name/quillmoss.exe
LIST
grep -q "^Quillmoss $version for 64-bit Windows$" "$dest/$name/README.txt" ||
    fail "README.txt does not name the version"
echo "$name.zip holds the program, its files, the licences and README.txt"
