#!/usr/bin/env bash
# The build reads its version and the releases of the metainfo from debian/changelog
# (cmake/debian-changelog.cmake) as Debian's own dpkg-parsechangelog reads the same entries:
# the project's changelog, and one of several entries whose days have one digit and two. The
# README's table of what building needs gives the oldest versions of cmake/minimum-versions,
# which CMake and install-deps read.
#
#   version_test.sh SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source_dir=$1

while read -r name minimum; do
    case "$name" in cmake) label=CMake ;; glfw) label=GLFW ;; glew) label=GLEW ;; *) continue ;; esac
    grep -q "^| $label $minimum or later" "$source_dir/README.md" ||
        fail "README.md does not say $label $minimum or later, as cmake/minimum-versions does"
done <"$source_dir/cmake/minimum-versions"
echo "README.md names the oldest versions of cmake/minimum-versions"

needs dpkg-parsechangelog

cat >"$scratch/several" <<'CHANGELOG'
quillmoss (1.10.2) unstable; urgency=medium

  * A later release, made on the ninth of December.

 -- A Maintainer <someone@example.invalid>  Wed, 9 Dec 2026 23:59:00 -0500

quillmoss (1.2) unstable; urgency=low

  * An earlier one.

 -- A Maintainer <someone@example.invalid>  Sat,  4 Jul 2026 08:00:00 +1100

quillmoss (0.9.0) unstable; urgency=low

  * The first.

 -- A Maintainer <someone@example.invalid>  Mon, 12 Jan 2026 00:00:00 +0000
CHANGELOG

cat >"$scratch/read.cmake" <<CMAKE
include($source_dir/cmake/debian-changelog.cmake)
quillmoss_read_changelog(\${CHANGELOG})
message("version \${QUILLMOSS_CHANGELOG_VERSION}")
message("\${QUILLMOSS_CHANGELOG_RELEASES}")
CMAKE

# The version and the releases of every entry, as dpkg-parsechangelog gives them, the day as
# the maintainer's line writes it.
as_debian_reads() {
    dpkg-parsechangelog -l "$1" -S Version
    dpkg-parsechangelog -l "$1" --all --format rfc822 | awk '
        BEGIN { split("Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec", names, " ")
                for (i = 1; i <= 12; i++) month[names[i]] = i }
        /^Version:/ { version = $2 }
        /^Date:/ { printf "    <release version=\"%s\" date=\"%04d-%02d-%02d\"/>\n",
                          version, $5, month[$4], $3 }'
}

for changelog in "$source_dir/debian/changelog" "$scratch/several"; do
    cmake -DCHANGELOG="$changelog" -P "$scratch/read.cmake" 2>&1 | sed 's/^version //' \
        >"$scratch/build-reads"
    as_debian_reads "$changelog" >"$scratch/debian-reads"
    diff -u "$scratch/debian-reads" "$scratch/build-reads" ||
        fail "the build reads $changelog otherwise than dpkg-parsechangelog"
    echo "$changelog: version $(head -n 1 "$scratch/build-reads"), releases:"
    tail -n +2 "$scratch/build-reads"
done
