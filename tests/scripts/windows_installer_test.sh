#!/usr/bin/env bash
# The installer of scripts/build-windows under wine, in a wine prefix of its own, as a Windows
# user meets it:
#
#   install    a new prefix in PREFIX_DIR, where the installer installs silently: the files in
#              Program Files\Quillmoss, the Start-menu shortcut, and one Add/Remove Programs
#              entry with the name, version, publisher, size, folder and icon; the tests of the
#              installed program then run there
#   uninstall  the silent uninstall in that prefix, which leaves no file, folder, shortcut or
#              registry entry of the program behind
#   upgrade    in a prefix of its own: an earlier build of a lower version, built from a copy of
#              the source tree, installed first, then this one over it: one entry remains, of
#              this version, with this version's files; the earlier one then refuses to install
#              over it, and uninstalling leaves nothing
#
# Each prints the installer's size and how long installing and uninstalling took.
#
#   windows_installer_test.sh STEP SOURCE_DIR WINDOWS_BUILD VERSION PREFIX_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh"
step=$1 source_dir=$2 windows=$3 version=$4 dir=$5

name="Quillmoss-$version-windows-x86_64"
msi="$windows/$name.msi"
[ -n "$windows" ] && [ -f "$msi" ] || skip "no installer to test; scripts/build-windows makes one"
icon="$windows/quillmoss/windows/quillmoss.ico"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
export WINEDEBUG=-all

# Makes a new wine prefix in the folder for the installer's session.
new_prefix() {
    rm -rf "$1"
    mkdir -p "$1"
    export WINEPREFIX=$1/prefix
    "$source_dir/scripts/lib/make-wine-prefix" "$WINEPREFIX" >/dev/null
}

# Ends the prefix's wine session, as Windows shuts down, and waits until its server has written
# the registry: the tests after this one start a session of their own there.
end_wine_session() {
    [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ] || return 0
    wineboot --shutdown
    wineserver --wait
}

# What the prefix holds: the files and folders of its drive C:, and its registry as regedit
# exports it, into FILES and REGISTRY.
snapshot() {
    (cd "$WINEPREFIX" && find drive_c | LC_ALL=C sort) >"$1"
    wine regedit /E "$scratch/export.reg" || fail "regedit could not export the registry"
    iconv -f UTF-16LE -t UTF-8 "$scratch/export.reg" | tr -d '\r' >"$2"
}

# Runs msiexec with the arguments, printing how long it took; returns its status.
msiexec_timed() {
    local what=$1 start status=0 ms
    shift
    start=$(date +%s%N)
    wine msiexec "$@" || status=$?
    ms=$((($(date +%s%N) - start) / 1000000))
    printf '%s: %d.%03d s (wine msiexec %s)\n' "$what" $((ms / 1000)) $((ms % 1000)) "$*"
    return "$status"
}

# The Add/Remove Programs entries named Quillmoss, one a line: the key, then the value asked
# for of each, as wine reg lists them.
entries() {
    wine reg query "$uninstall_key" /s | tr -d '\r' | awk -v value="$1" '
        /^HKEY_/ { key = $0; name = ""; got = "" }
        $1 == "DisplayName" { name = substr($0, index($0, "REG_SZ") + 10) }
        $1 == value { got = substr($0, index($0, $2) + length($2) + 4) }
        /^$/ && name == "Quillmoss" { print key " " got; name = "" }
        END { if (name == "Quillmoss") print key " " got }'
}

# The value of the one entry; fails if there is not exactly one.
entry_value() {
    local lines
    lines=$(entries "$1")
    [ "$(grep -c . <<<"$lines")" = 1 ] ||
        fail "$(grep -c . <<<"$lines") Add/Remove Programs entries named Quillmoss, not 1: $lines"
    cut -d ' ' -f 2- <<<"$lines"
}

# A product code as the installer's own keys store it, packed: each of the first three groups
# reversed, and the two digits of each byte after them swapped.
packed_code() {
    local hex=${1//[\{\}-]/} packed="" i
    packed+=$(rev <<<"${hex:0:8}")$(rev <<<"${hex:8:4}")$(rev <<<"${hex:12:4}")
    for ((i = 16; i < 32; i += 2)); do packed+=${hex:i+1:1}${hex:i:1}; done
    echo "$packed"
}

# Checks what the installer installed: this version's files, the shortcut, and the entry.
expect_installed() {
    local folder="$WINEPREFIX/drive_c/Program Files/Quillmoss"
    (cd "$folder" && find . -type f | LC_ALL=C sort) >"$scratch/installed"
    (cd "$windows/Quillmoss" && find . -type f | LC_ALL=C sort) >"$scratch/built"
    diff -u "$scratch/built" "$scratch/installed" || fail "the installed files differ"
    while read -r file; do
        cmp -s "$windows/Quillmoss/$file" "$folder/$file" || fail "$file differs from the built"
    done <"$scratch/built"
    echo "Program Files\\Quillmoss holds the $(grep -c . "$scratch/built") files of the build"

    # The Start menu shows the shortcuts of all users and the user's own: wine puts one that
    # a per-machine package makes among the user's.
    local shortcuts
    shortcuts=$(find "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu" \
        "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/Microsoft/Windows/Start\ Menu \
        -iname '*quillmoss*' 2>/dev/null)
    [ "$(grep -c . <<<"$shortcuts")" = 1 ] && [[ "$shortcuts" == */Programs/Quillmoss.lnk ]] ||
        fail "the Start menu holds, of Quillmoss: ${shortcuts:-nothing}"
    echo "the Start menu holds Quillmoss.lnk"

    local code size_kb
    code=$(entries DisplayName | cut -d ' ' -f 1 | sed 's/.*\\//')
    size_kb=$((($(find "$windows/Quillmoss" -type f -printf '%s+' && echo 0) + 1023) / 1024))
    while IFS='|' read -r value expected; do
        [ "$(entry_value "$value")" = "$expected" ] ||
            fail "the entry's $value is \"$(entry_value "$value")\", not \"$expected\""
    done <<VALUES
DisplayName|Quillmoss
DisplayVersion|$version
Publisher|Quillmoss maintainers
Size|$size_kb
InstallLocation|C:\\Program Files\\Quillmoss\\
UninstallString|MsiExec.exe /X$code
VALUES
    # Windows shows the product's icon, which the installer keeps in its own folder.
    local product_icon
    product_icon=$(wine reg query "HKLM\\Software\\Classes\\Installer\\Products\\$(packed_code "$code")" \
        /v ProductIcon | tr -d '\r' | sed -n 's/.*ProductIcon *REG_SZ *//p')
    cmp -s "$icon" "$(winepath -u "$product_icon")" || fail "the product's icon $product_icon"
    echo "one Add/Remove Programs entry, $code: Quillmoss $version by Quillmoss maintainers," \
        "$size_kb KB in C:\\Program Files\\Quillmoss, with the program's icon"
}

# Checks that nothing of the program is left in the prefix since the snapshot BEFORE: no file
# or folder but the installer's own cache folder, empty, and no registry key or value that
# names the program or its product or upgrade codes.
expect_nothing_left() {
    local before=$1 codes=$2
    snapshot "$scratch/after.files" "$scratch/after.reg"
    comm -13 "$before.files" "$scratch/after.files" >"$scratch/new-files"
    if [ -d "$WINEPREFIX/drive_c/windows/Installer" ] &&
        [ -z "$(ls -A "$WINEPREFIX/drive_c/windows/Installer")" ]; then
        sed -i '\|^drive_c/windows/Installer$|d' "$scratch/new-files"
    fi
    [ ! -s "$scratch/new-files" ] || fail "left behind: $(cat "$scratch/new-files")"
    local pattern="quillmoss" code
    for code in $codes; do pattern+="|${code//-/.?}|$(packed_code "$code")"; done
    diff "$before.reg" "$scratch/after.reg" | grep '^>' | grep -iE "$pattern" >"$scratch/new-keys" || true
    [ ! -s "$scratch/new-keys" ] || fail "left in the registry: $(cat "$scratch/new-keys")"
    echo "nothing left: no file, folder, shortcut or registry entry of Quillmoss"
}

product_code() {
    entries DisplayName | cut -d ' ' -f 1 | sed 's/.*\\//; s/[{}]//g'
}

upgrade_code() {
    sed -n 's/.* UpgradeCode="\([-0-9A-F]*\)".*/\1/p' "$source_dir/windows/quillmoss.wxs"
}

start_private_xvfb
at_exit end_wine_session
echo "$name.msi: $(stat -c %s "$msi") bytes"
case "$step" in
install)
    new_prefix "$dir"
    snapshot "$dir/before.files" "$dir/before.reg"
    msiexec_timed "installed" /i "$msi" /qn || fail "msiexec /i ended with status $?"
    expect_installed
    product_code >"$dir/product-code"
    ;;
uninstall)
    export WINEPREFIX=$dir/prefix
    [ -f "$dir/product-code" ] || fail "the install left no prefix to uninstall from"
    msiexec_timed "uninstalled" /x "$msi" /qn || fail "msiexec /x ended with status $?"
    expect_nothing_left "$dir/before" "$(cat "$dir/product-code") $(upgrade_code)"
    ;;
upgrade)
    # The earlier build: this source with a lower version at the head of debian/changelog, and
    # GLFW and GLEW as this build has them built already.
    IFS=. read -ra numbers <<<"$version"
    for ((i = ${#numbers[@]} - 1; i >= 0 && numbers[i] == 0; i--)); do numbers[i]=9; done
    ((i >= 0)) || fail "version $version has no lower version"
    numbers[i]=$((numbers[i] - 1))
    earlier=$(IFS=. && echo "${numbers[*]}")
    copy=$(copy_of_source "$source_dir")
    sed -i "1s/^quillmoss ($version)/quillmoss ($earlier)/" "$copy/debian/changelog"
    mkdir -p "$copy/build/windows/deps"
    cp -r "$windows/deps/sources" "$windows/deps/prefix" "$copy/build/windows/deps/"
    "$copy/scripts/build-windows" >"$scratch/earlier.log" 2>&1 ||
        { cat "$scratch/earlier.log" >&2; fail "the earlier build failed"; }
    earlier_msi="$copy/build/windows/Quillmoss-$earlier-windows-x86_64.msi"
    echo "the earlier build: Quillmoss $earlier, $(basename "$earlier_msi")"

    new_prefix "$dir"
    snapshot "$dir/before.files" "$dir/before.reg"
    msiexec_timed "installed $earlier" /i "$earlier_msi" /qn || fail "msiexec /i ended with $?"
    [ "$(entry_value DisplayVersion)" = "$earlier" ] || fail "the earlier version is not installed"
    earlier_code=$(product_code)
    msiexec_timed "installed $version over it" /i "$msi" /qn || fail "msiexec /i ended with $?"
    expect_installed
    code=$(product_code)
    [ "$code" != "$earlier_code" ] || fail "both versions have the product code $code"
    status=0
    msiexec_timed "installed $earlier over $version" /i "$earlier_msi" /qn || status=$?
    [ "$status" != 0 ] || fail "the earlier version installed over the later one"
    [ "$(entry_value DisplayVersion)" = "$version" ] || fail "the later version is gone"
    echo "the earlier version refused to install over the later one (status $status)"
    msiexec_timed "uninstalled" /x "$msi" /qn || fail "msiexec /x ended with status $?"
    expect_nothing_left "$dir/before" "$earlier_code $code $(upgrade_code)"
    ;;
*)
    fail "no such step: $step"
    ;;
esac
