# shellcheck shell=bash
# The one time that builds write into what they make, taken from the source rather than the
# clock, so that two builds of one commit give the same bytes; source this file.

# Exports SOURCE_DATE_EPOCH, unless it is set already: the date of the newest entry of
# debian/changelog in the source tree ROOT, as dpkg-buildpackage takes it for the package.
export_source_date_epoch() {
    local root=$1 date
    if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
        date=$(sed -n 's/^ -- .*>  //p' "$root/debian/changelog" | head -n 1)
        SOURCE_DATE_EPOCH=$(date -d "$date" +%s)
    fi
    export SOURCE_DATE_EPOCH
}
