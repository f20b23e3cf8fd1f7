# shellcheck shell=bash
# Fetching Debian packages, source and binary, without touching the system's apt and dpkg
# set-up; source this file.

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

# Sets apt_options to a private apt configuration kept in DIR, for this machine's release and
# mirror, with the source lines given (the mirror and release are filled in for MIRROR and
# RELEASE), an empty package database of its own, and the architecture given.
private_apt() {
    local dir=$1 arch=$2 line=$3
    local release mirror
    release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    mirror=$(debian_mirror)
    if [ -z "$mirror" ] || [ -z "$release" ]; then
        echo "private_apt: no Debian mirror for '$release' in the apt sources" >&2
        return 1
    fi
    mkdir -p "$dir/lists/partial" "$dir/cache/archives/partial" "$dir/sources.list.d" \
        "$dir/preferences.d"
    line=${line//MIRROR/$mirror}
    echo "${line//RELEASE/$release}" >"$dir/sources.list"
    touch "$dir/status"
    # Run as root, apt would hand the download to its own unprivileged user, who cannot write
    # here.
    apt_options=(-q -o Dir::Etc::SourceList="$dir/sources.list"
        -o Dir::Etc::SourceParts="$dir/sources.list.d" -o Dir::Etc::Preferences="$dir/preferences"
        -o Dir::Etc::PreferencesParts="$dir/preferences.d" -o Dir::State="$dir"
        -o Dir::State::Lists="$dir/lists" -o Dir::State::status="$dir/status"
        -o Dir::Cache="$dir/cache" -o APT::Architecture="$arch" -o APT::Architectures::="$arch"
        -o APT::Sandbox::User="$(id -un)" -o Debug::NoLocking=1)
    apt-get "${apt_options[@]}" update >/dev/null
}

# Downloads and unpacks the named source packages of this machine's release into DIR, through
# a private apt configuration kept beside them.
fetch_debian_sources() {
    local dir=$1
    shift
    private_apt "$dir/apt" "$(dpkg --print-architecture)" "deb-src MIRROR RELEASE main"
    (cd "$dir" && apt-get "${apt_options[@]}" source "$@" >/dev/null)
}

# Makes DIR a root of the named packages of this machine's release for the architecture ARCH,
# with everything they depend on, through a private apt configuration kept in DIR.apt: each
# package unpacked, none configured, and the directories of the merged /usr layout linked as
# the release has them. The C and C++ libraries' development files are left out: a cross
# compiler brings its own.
unpack_debian_root() {
    local dir=$1 arch=$2
    shift 2
    private_apt "$dir.apt" "$arch" "deb [arch=$arch] MIRROR RELEASE main"
    rm -rf "$dir.apt/cache/archives/"*.deb
    apt-get "${apt_options[@]}" install --download-only --no-install-recommends -y "$@" \
        >"$dir.apt/download.log"
    rm -rf "$dir"
    mkdir -p "$dir/usr/lib" "$dir/usr/bin" "$dir/usr/sbin"
    ln -s usr/lib "$dir/lib"
    ln -s usr/bin "$dir/bin"
    ln -s usr/sbin "$dir/sbin"
    local deb
    for deb in "$dir.apt/cache/archives/"*.deb; do
        case "${deb##*/}" in libc6-dev_* | libstdc++-*-dev_* | libgcc-*-dev_* | linux-libc-dev_*)
            continue ;;
        esac
        dpkg-deb --fsys-tarfile "$deb" | tar -x --keep-directory-symlink -C "$dir"
    done
    # Builds read the root as other users too: a folder that a package keeps for root alone
    # (in Debian 13's, base-files' /root, mode 700) is made readable to all.
    chmod -R go+rX "$dir"
}
