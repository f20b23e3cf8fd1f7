#!/usr/bin/env bash
# What software centres know of Quillmoss: the build installed into a tree of its own, as the
# package is made, holds AppStream metainfo that appstreamcli validates, pedantically and with
# no network, with no error and no warning but those the table below explains; and a catalogue
# composed from that tree, as a distribution's catalogue is composed from its packages, holds
# the one desktop application with its icons.
#
#   metainfo_test.sh BUILD_DIR PREFIX
set -euo pipefail
source "$(dirname "$0")/lib.sh"
build=$1 prefix=$2

needs appstreamcli

# The issues that the validators of Debian 12 (AppStream 0.16) and 13 (1.0) find, as "SEVERITY
# TAG HINT", each with its reason; any other issue is a fault.
declare -A explained=(
    ["W cid-desktopapp-is-not-rdns quillmoss"]="the id is the desktop entry's: a reverse domain name needs a domain that the project holds"
    ["W url-homepage-missing"]="(AppStream 1.0) the project has no homepage, and none is invented"
    ["I unknown-tag developer"]="(AppStream 0.16) the developer element came with AppStream 1.0; developer_name gives 0.16 the name"
    ["I developer-name-tag-deprecated"]="(AppStream 1.0) developer_name is there for AppStream 0.16"
    ["I developer-id-missing"]="(AppStream 1.0) a developer's id is a domain or a Fediverse handle, and the project has neither"
)
# The issues of validate's output ("W: quillmoss:8: TAG HINT") or of compose's report ("W:
# asv-TAG", its hint on the next line as "`:8` - HINT"), one "SEVERITY TAG HINT" a line.
issues() {
    awk 'function flush() { if (issue != "") print issue; issue = "" }
        /^ *[EWIP]: / {
            flush()
            if ($2 ~ /^quillmoss:/) { issue = $3; for (i = 4; i <= NF; i++) issue = issue " " $i }
            else { issue = $2; sub(/^asv-/, "", issue) }
            issue = substr($1, 1, 1) " " issue
            hintFollows = $2 !~ /^quillmoss:/
            next
        }
        hintFollows && /^ *`[^`]*` - / { sub(/^ *`[^`]*` - /, ""); issue = issue " " $0 }
        { hintFollows = 0 }
        END { flush() }'
}
# Fails for any issue that the table does not explain, and prints each with its reason.
expect_explained() {
    local what=$1 seen=false issue
    while read -r issue; do
        [ -n "${explained[$issue]:-}" ] || fail "$what: the issue $issue, which nothing explains"
        echo "  $issue: ${explained[$issue]}"
        [ "$issue" != "W cid-desktopapp-is-not-rdns quillmoss" ] || seen=true
    done < <(issues)
    # The id's warning is always there: without it, nothing was validated.
    $seen || fail "$what: no word on the component's id; was anything validated?"
}

tree="$scratch/tree"
DESTDIR="$tree" cmake --install "$build" >"$scratch/install.log" ||
    { cat "$scratch/install.log" >&2; fail "cmake --install failed"; }
metainfo="$tree$prefix/share/metainfo/quillmoss.metainfo.xml"
[ -f "$metainfo" ] || fail "nothing installed as ${metainfo#"$tree"}"

echo "appstreamcli $(appstreamcli --version | sed 's/.* //') validate --pedantic --no-net:"
appstreamcli validate --pedantic --no-net --no-color "$metainfo" >"$scratch/validate" 2>&1 || true
sed 's/^/  | /' "$scratch/validate"
expect_explained validate <"$scratch/validate"

appstreamcli compose --help >/dev/null 2>&1 ||
    skip "appstreamcli compose is not installed: install the Debian package appstream-compose"
out="$scratch/catalogue"
appstreamcli compose --no-net --no-color --print-report=full --prefix="$prefix" \
    --origin=quillmoss --result-root="$out" "$tree" >"$scratch/compose.coloured" 2>&1 ||
    { cat "$scratch/compose.coloured" >&2; fail "appstreamcli compose failed"; }
# AppStream 0.16's compose colours its report even when asked not to.
sed -E 's/\x1b\[[0-9;]*m//g' "$scratch/compose.coloured" >"$scratch/compose"
echo "appstreamcli compose:"
sed 's/^/  | /' "$scratch/compose"
expect_explained compose <"$scratch/compose"

catalogue=$(find "$out" -name quillmoss.xml.gz)
[ -n "$catalogue" ] || fail "compose made no catalogue"
zcat "$catalogue" >"$scratch/catalogue.xml"
components=$(grep -c '<component ' "$scratch/catalogue.xml" || true)
[ "$components" = 1 ] || fail "the catalogue holds $components components, not 1"
grep -q '<component type="desktop-application">' "$scratch/catalogue.xml" ||
    fail "the catalogue's component is no desktop application"
grep -q '<id>quillmoss</id>' "$scratch/catalogue.xml" || fail "the catalogue's component is not quillmoss"
# Each cached icon, of a size and (from AppStream 1.0 on) a scale, is in its folder: 64x64, or
# 64x64@2 for the same size on a display scaled by 2.
while read -r line; do
    [[ "$line" =~ width=\"([0-9]+)\" ]] || fail "a cached icon without its width: $line"
    folder=${BASH_REMATCH[1]}x${BASH_REMATCH[1]}
    if [[ "$line" =~ scale=\"([0-9]+)\" ]]; then folder+=@${BASH_REMATCH[1]}; fi
    icon=$(find "$out" -path "*/icons/*/$folder/quillmoss.png")
    [ -n "$icon" ] || fail "the catalogue names a $folder icon that compose did not make"
    echo "catalogue icon $folder: ${icon#"$out"/}"
done < <(grep '<icon type="cached"' "$scratch/catalogue.xml")
grep -q '<icon type="cached"' "$scratch/catalogue.xml" || fail "the catalogue's component has no icon"
echo "the catalogue holds one desktop application, quillmoss, with its icons"
