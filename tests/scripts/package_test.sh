#!/usr/bin/env bash
# The Debian package that scripts/build-deb leaves, without installing it: lintian finds no
# error and no warning in it or its debug symbols package; it holds exactly the files it should,
# the two default files as data/ has them; its desktop entry is valid and names what the package
# holds; its PNG icons are of their folders' sizes; and it is built for the architecture given and depends on libraries alone, as Debian's
# tools computed them.
#
#   package_test.sh SOURCE_DIR ARCHITECTURE DEB_BUILD
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source_dir=$1 architecture=$2 deb_build=${3:-}

find_package_in "$deb_build"
needs lintian desktop-file-validate man

# lintian says, as root, that it would rather not run as root; that is no finding.
status=0
lintian --fail-on error,warning "$deb_build"/*.deb >"$scratch/lintian" 2>&1 || status=$?
grep -v '^running with root privileges is not recommended!$' "$scratch/lintian" \
    >"$scratch/findings" || true
[ "$status" -eq 0 ] && [ ! -s "$scratch/findings" ] ||
    { cat "$scratch/lintian" >&2; fail "lintian: status $status"; }
echo "lintian: no finding"

dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sort >"$scratch/files"
# Built where AppStream is 1.0 or later, the package holds the lintian override of its
# metainfo's validation too (debian/rules says why).
: >"$scratch/more-files"
if appstreamcli --version 2>/dev/null | grep -q '^AppStream version: [1-9]'; then
    echo ./usr/share/lintian/overrides/quillmoss >"$scratch/more-files"
fi
sort - "$scratch/more-files" >"$scratch/expected" <<'LIST'
./usr/bin/quillmoss
./usr/libexec/quillmoss/quillmoss
./usr/share/applications/quillmoss.desktop
./usr/share/doc/quillmoss/README.md.gz
./usr/share/doc/quillmoss/changelog.gz
./usr/share/doc/quillmoss/copyright
./usr/share/icons/hicolor/128x128/apps/quillmoss.png
./usr/share/icons/hicolor/256x256/apps/quillmoss.png
./usr/share/icons/hicolor/48x48/apps/quillmoss.png
./usr/share/icons/hicolor/64x64/apps/quillmoss.png
./usr/share/icons/hicolor/scalable/apps/quillmoss.svg
./usr/share/man/man1/quillmoss.1.gz
./usr/share/metainfo/quillmoss.metainfo.xml
./usr/share/quillmoss/Quillmoss.glsl
./usr/share/quillmoss/RedLeavesTexture.bmp
LIST
diff -u "$scratch/expected" "$scratch/files" || fail "the package's files differ from the list above"
echo "the package holds the $(wc -l <"$scratch/files") files it should"

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
for file in Quillmoss.glsl RedLeavesTexture.bmp; do
    cmp "$source_dir/data/$file" "$root/usr/share/quillmoss/$file" ||
        fail "the installed $file is not data/$file"
done

entry="$root/usr/share/applications/quillmoss.desktop"
desktop-file-validate "$entry" || fail "desktop-file-validate found fault with the desktop entry"
value() { sed -n "s/^$1=//p" "$entry"; }
[ -x "$root/usr/bin/$(value Exec)" ] || fail "Exec=$(value Exec) is not a program of the package"
[ -f "$root/usr/share/icons/hicolor/scalable/apps/$(value Icon).svg" ] ||
    fail "Icon=$(value Icon) is not an icon of the package"
[ "$(value Path)" = /usr/share/quillmoss ] || fail "Path=$(value Path), not the data folder"
echo "the desktop entry is valid and names the package's program, icon and data folder"

# The man page as man shows it on a terminal of 80 columns: dated as the newest entry of
# debian/changelog, with each path and the word "title" whole on its line.
MANWIDTH=80 man -l "$root/usr/share/man/man1/quillmoss.1.gz" >"$scratch/man" 2>&1 ||
    { cat "$scratch/man" >&2; fail "man could not show the man page"; }
date=$(sed -n 's/^ -- .*>  [A-Z][a-z]*, \([0-9]* [A-Z][a-z]* [0-9]*\) .*/\1/p' \
    "$source_dir/debian/changelog" | head -n 1)
date=$(date -d "$date" +%Y-%m-%d)
tail -n 1 "$scratch/man" | grep -q " $date " ||
    { cat "$scratch/man" >&2; fail "the man page is not dated $date"; }
for path in /usr/share/quillmoss /usr/share/doc/quillmoss/README.md.gz; do
    grep -Eq "(^| )$path([ ,.]|$)" "$scratch/man" ||
        { cat "$scratch/man" >&2; fail "the man page breaks $path"; }
done
! grep -Eq '\bti(-|‐)$' "$scratch/man" ||
    { cat "$scratch/man" >&2; fail "the man page breaks title"; }
echo "the man page is dated $date and keeps its paths and title whole"

# Each PNG icon is of the size that its folder in the icon theme says, as its header gives it.
for png in "$root/usr/share/icons/hicolor/"*/apps/"$(value Icon).png"; do
    folder=$(basename "$(dirname "$(dirname "$png")")")
    read -r width height < <(od -An -tu4 --endian=big -j 16 -N 8 "$png")
    [ "${width}x$height" = "$folder" ] || fail "the icon in $folder is ${width}x$height"
    echo "icon $folder: $(stat -c %s "$png") bytes"
done

[ "$(dpkg-deb -f "$deb" Architecture)" = "$architecture" ] ||
    fail "built for $(dpkg-deb -f "$deb" Architecture), not $architecture"
depends=$(dpkg-deb -f "$deb" Depends)
for dependency in libglfw3 libglew2.2; do
    [[ ", $depends" == *", $dependency "* ]] || fail "no $dependency in Depends: $depends"
done
IFS=',' read -ra each <<<"$depends"
for dependency in "${each[@]}"; do
    name=$(echo "$dependency" | awk '{ print $1 }')
    [[ "$name" == lib* ]] || fail "Depends names $name, which is no library: $depends"
done
echo "Depends: $depends"
