#!/usr/bin/env bash
# What Windows shows of quillmoss.exe, read back from the executable that scripts/build-windows
# leaves, with mingw's objdump and windres: it carries no debugging section; its one icon, which
# GLFW gives its windows, holds the sizes that Windows takes; its version resource gives the
# version of debian/changelog, the product's name, its description, copyright and licence; and
# its manifest names Windows 10 and 11 and per-monitor awareness of the scale. Prints the
# listing and the sizes of the program and its archive.
#
#   windows_resources_test.sh SOURCE_DIR WINDOWS_BUILD VERSION
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source_dir=$1 windows=$2 version=$3

exe="$windows/Quillmoss/quillmoss.exe"
[ -n "$windows" ] && [ -f "$exe" ] || skip "no Windows build to test; scripts/build-windows makes one"
echo "quillmoss.exe: $(stat -c %s "$exe") bytes;" \
    "$(basename "$windows"/Quillmoss-*.zip): $(stat -c %s "$windows"/Quillmoss-*.zip) bytes"

x86_64-w64-mingw32-objdump -h "$exe" | awk '$1 ~ /^[0-9]+$/ { print $2 }' >"$scratch/sections"
echo "sections: $(tr '\n' ' ' <"$scratch/sections")"
! grep -q '^\.debug' "$scratch/sections" || fail "the program carries debugging sections"

x86_64-w64-mingw32-windres -i "$exe" -O rc >"$scratch/resources.rc" ||
    fail "windres cannot read the program's resources"
echo "resources (windres -O rc, the data of the icons left out):"
grep -E '^(/\* Type|   Name|"|[0-9A-Z_]+ [0-9A-Z]|  *(VALUE|FILE|PRODUCT|BLOCK|"))' "$scratch/resources.rc" |
    grep -v '^ *0x' | sed 's/^/  | /'

# The icon group: one, named as GLFW looks it up, with its images' sizes (256 is written as 0).
groups=$(grep -c ' 14 /\* RT_GROUP_ICON \*/' "$scratch/resources.rc" || true)
[ "$groups" = 1 ] || fail "$groups icon groups, not 1"
grep -q '^"GLFW_ICON" 14 ' "$scratch/resources.rc" || fail "the icon group is not named GLFW_ICON"
sizes=$(sed -n 's/^ *"\\\([0-7]*\)\\[0-7]*\\000\\000", 1, 32,.*/\1/p' "$scratch/resources.rc" |
    while read -r octal; do echo $((8#$octal == 0 ? 256 : 8#$octal)); done | tr '\n' ' ')
[ "$sizes" = "16 24 32 48 64 256 " ] || fail "the icon's sizes, in 32 bits a pixel, are: $sizes"

# The version resource: its numbers, four of them, and its strings.
IFS=. read -ra numbers <<<"$version"
while [ ${#numbers[@]} -lt 4 ]; do numbers+=(0); done
fixed=$(IFS=, && echo "${numbers[*]}" | sed 's/,/, /g')
for field in FILEVERSION PRODUCTVERSION; do
    grep -qx " $field $fixed" "$scratch/resources.rc" || fail "no $field $fixed"
done
copyright=$(grep -m 1 '^Copyright ' "$source_dir/LICENSE")
while IFS='|' read -r name value; do
    grep -qxF "      VALUE \"$name\", \"$value\"" "$scratch/resources.rc" ||
        fail "the version's $name is not \"$value\""
done <<STRINGS
ProductName|Quillmoss
FileDescription|Quillmoss
ProductVersion|$version
FileVersion|$version
OriginalFilename|quillmoss.exe
CompanyName|Quillmoss maintainers
LegalCopyright|$copyright, under the MIT licence (LICENSE.txt)
STRINGS

# The manifest, resource 1 of type 24, as the text that windres writes in quoted lines.
sed -n '/^1 24 /,/^END/p' "$scratch/resources.rc" | sed -n 's/^  "\(.*\)"$/\1/p' |
    sed 's/""/"/g; s/\\n$//' >"$scratch/manifest.xml"
[ -s "$scratch/manifest.xml" ] || fail "no manifest"
for part in '<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>' \
    '>PerMonitorV2</dpiAwareness>' '>true/pm</dpiAware>' \
    '<requestedExecutionLevel level="asInvoker" uiAccess="false"/>'; do
    grep -qF "$part" "$scratch/manifest.xml" || fail "the manifest has no $part"
done
echo "quillmoss.exe: no debugging section; its icon at$(echo " $sizes" | sed 's/ $//');" \
    "version $version with its strings; the manifest for Windows 10 and 11, per-monitor v2"
