# Fetching Debian source packages without touching the system's apt set-up; source this file.

# The Debian mirror that this machine's own apt sources use for its release.
debian_mirror() {
    local release mirror=""
    release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    local stanzas=(/etc/apt/sources.list.d/*.sources)
    if [ -e "${stanzas[0]}" ]; then
        # deb822 stanzas: the URI of the first binary stanza that carries the release itself.
        mirror=$(awk -v release="$release" '
            FNR == 1 || /^[[:space:]]*$/ {
                if (binary && ours) { print uri; exit }
                binary = ours = 0; uri = ""
            }
            /^Types:/ { for (i = 2; i <= NF; i++) if ($i == "deb") binary = 1 }
            /^URIs:/ { uri = $2 }
            /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == release) ours = 1 }
            END { if (binary && ours) print uri }' "${stanzas[@]}" | head -n 1)
    fi
    if [ -z "$mirror" ] && [ -f /etc/apt/sources.list ]; then
        # One-line entries, with any [options] taken out.
        mirror=$(sed -e 's/\[[^]]*\]//' /etc/apt/sources.list |
            awk -v release="$release" '$1 == "deb" && $3 == release { print $2; exit }')
    fi
    echo "$mirror"
}

# Downloads and unpacks the named source packages of this machine's release into DIR, through
# a private apt configuration kept beside them.
fetch_debian_sources() {
    local dir=$1
    shift
    local release mirror
    release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    mirror=$(debian_mirror)
    if [ -z "$mirror" ] || [ -z "$release" ]; then
        echo "fetch_debian_sources: no Debian mirror for '$release' in the apt sources" >&2
        return 1
    fi
    local apt="$dir/apt"
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/sources.list.d"
    echo "deb-src $mirror $release main" >"$apt/sources.list"
    local options=(-q -o Dir::Etc::SourceList="$apt/sources.list"
        -o Dir::Etc::SourceParts="$apt/sources.list.d" -o Dir::State::Lists="$apt/lists"
        -o Dir::Cache="$apt/cache" -o APT::Sandbox::User="$(id -un)")
    apt-get "${options[@]}" update >/dev/null
    (cd "$dir" && apt-get "${options[@]}" source "$@" >/dev/null)
}
