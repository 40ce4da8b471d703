# The armel cross build's host tools and sysroot. Sourced after common.sh.
#
# The sysroot is Debian's armel SDL 1.2 and SDL_ttf with everything they
# load, unpacked with dpkg -x into a private folder: installing armel
# packages into the system fails (several libraries have different
# versions for amd64 and armel), and we only need their files.

ARM_HOST_PACKAGES=(g++-arm-linux-gnueabi qemu-user pkg-config)
# What the ARM programs load at run time; the package list is their
# dependency closure, read from Debian's metadata.
ARM_RUNTIME_PACKAGES=(libsdl1.2debian libsdl-ttf2.0-0 libstdc++6)
# Headers, .pc files and link symlinks. Their own dependencies (X11, GL,
# pulse headers...) are not needed to build against SDL, so they are not
# followed.
ARM_DEV_PACKAGES=(libsdl1.2-dev libsdl-ttf2.0-dev)

# Paths that the tests use on the build machine. qemu -L serves any path
# that exists in the sysroot from there, so none of these may exist in it.
# The checkout and TMPDIR are added where the check runs.
ARM_MUST_NOT_SHADOW=(tmp proc dev sys bin/sh usr/bin/qemu-arm usr/share/fonts usr/gp2x)

arm_ensure_host() {
    if ! dpkg --print-foreign-architectures | grep -qx armel; then
        echo "Adding the armel architecture to apt"
        as_root dpkg --add-architecture armel
        as_root apt-get update -qq
    fi
    ensure_packages "${ARM_HOST_PACKAGES[@]}"
    # The lists may predate the armel architecture.
    if ! compgen -G "/var/lib/apt/lists/*binary-armel_Packages*" >/dev/null; then
        as_root apt-get update -qq
    fi
}

# Prints "name:arch version" for every package the sysroot needs, sorted.
arm_package_list() {
    local sim
    # A simulated install against an empty status file gives the whole
    # closure, as on a machine with nothing installed.
    if ! sim=$(apt-get -s -qq -o Dir::State::status=/dev/null -o APT::Install-Recommends=0 \
            install "${ARM_RUNTIME_PACKAGES[@]/%/:armel}" 2>&1); then
        echo "apt cannot resolve the armel run-time packages:" >&2
        echo "$sim" >&2
        return 1
    fi
    # Inst libx11-data (2:1.8.4-2+deb12u2 Debian:12.13/stable [all])
    # Inst libgcc-s1:armel (12.2.0-14+deb12u1 Debian:12.15/oldstable [armel]) []
    echo "$sim" | awk '/^Inst /{
        name = $2; sub(/:.*/, "", name)
        version = $3; sub(/^\(/, "", version)
        if (!match($0, /\[[a-z0-9]+\]/)) { print "unparsed: " $0 > "/dev/stderr"; exit 1 }
        arch = substr($0, RSTART + 1, RLENGTH - 2)
        print name ":" arch, version }'
    # libsdl1.2-dev:armel:
    #   Installed: (none)
    #   Candidate: 1.2.15+dfsg2-8
    apt-cache policy "${ARM_DEV_PACKAGES[@]/%/:armel}" | awk '
        /^[^ ]/ { name = $1; sub(/:$/, "", name) }
        /^  Candidate:/ && $2 != "(none)" { print name, $2 }'
}

# arm_cached_package_list CACHE [refresh]
# apt here keeps no binary cache, so every apt call costs seconds: the
# list is kept beside the downloads until apt's lists change, or until
# "refresh" asks for it anew.
arm_cached_package_list() {
    local cache=$1 refresh=${2:-} key
    key=$( {
        declare -p ARM_RUNTIME_PACKAGES ARM_DEV_PACKAGES
        stat -c '%n %s %Y' /var/lib/apt/lists/*_Packages* 2>/dev/null
    } | md5sum | cut -d' ' -f1)
    if [ -z "$refresh" ] && [ -f "$cache/packages.list" ] &&
        [ "$(cat "$cache/packages.key" 2>/dev/null)" = "$key" ]; then
        cat "$cache/packages.list"
        return 0
    fi
    local list
    list=$(arm_package_list | sort) || return 1
    mkdir -p "$cache"
    echo "$list" >"$cache/packages.list"
    echo "$key" >"$cache/packages.key"
    echo "$list"
}

# The file name that apt-get download gives a package.
arm_deb_name() {
    local name=${1%%:*} arch=${1##*:} version=${2//:/%3a}
    echo "${name}_${version}_${arch}.deb"
}

# arm_download CACHE < LIST
# Fetches the packages of LIST that the cache lacks and drops versions
# that LIST no longer names. Prints the .deb names of LIST; fails when one
# could not be had.
arm_download() {
    local cache=$1
    local missing=() wanted=() pkg version deb
    while read -r pkg version; do
        deb=$(arm_deb_name "$pkg" "$version")
        wanted+=("$deb")
        [ -f "$cache/$deb" ] && continue
        if [ "${pkg##*:}" = all ]; then
            missing+=("${pkg%%:*}=$version")
        else
            missing+=("$pkg=$version")
        fi
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Downloading ${#missing[@]} armel packages into $cache" >&2
        (cd "$cache" && apt-get download -qq -o APT::Sandbox::User=root "${missing[@]}" >/dev/null) || true
    fi
    for deb in "$cache"/*.deb; do
        [ -e "$deb" ] || continue
        printf '%s\n' "${wanted[@]}" | grep -qxF "$(basename "$deb")" || rm -f "$deb"
    done
    for deb in "${wanted[@]}"; do
        [ -f "$cache/$deb" ] || return 1
    done
    printf '%s\n' "${wanted[@]}"
}

# arm_make_sysroot SYSROOT CACHE
# Downloads what is missing into the cache and unpacks the sysroot again
# only when the package list changed.
arm_make_sysroot() {
    local sysroot=$1 cache=$2
    mkdir -p "$cache"
    local list
    list=$(arm_cached_package_list "$cache") || return 1
    local pkg
    for pkg in "${ARM_RUNTIME_PACKAGES[@]}" "${ARM_DEV_PACKAGES[@]}"; do
        grep -q "^$pkg:armel " <<<"$list" || { echo "package list lacks $pkg" >&2; return 1; }
    done

    if [ -f "$sysroot/.packages" ] && [ "$(cat "$sysroot/.packages")" = "$list" ]; then
        return 0
    fi

    local debs
    if ! debs=$(arm_download "$cache" <<<"$list"); then
        # Old lists name versions that the archive has since replaced.
        echo "Refreshing apt's lists" >&2
        as_root apt-get update -qq
        list=$(arm_cached_package_list "$cache" refresh) || return 1
        debs=$(arm_download "$cache" <<<"$list") || {
            echo "could not download the armel packages" >&2
            return 1
        }
    fi

    echo "Unpacking the armel sysroot into $sysroot"
    local fresh=$sysroot.new deb
    rm -rf "$fresh"
    mkdir -p "$fresh"
    while read -r deb; do
        dpkg -x "$cache/$deb" "$fresh"
    done <<<"$debs"
    rm -rf "$fresh/usr/share/doc" "$fresh/usr/share/man" "$fresh/usr/share/lintian"
    local path top=${TOP#/} tmp=${TMPDIR:-/tmp}
    for path in "${ARM_MUST_NOT_SHADOW[@]}" "$top" "${tmp#/}"; do
        if [ -e "$fresh/$path" ] || [ -L "$fresh/$path" ]; then
            echo "the armel sysroot has /$path, which would hide the real one from qemu -L" >&2
            return 1
        fi
    done
    echo "$list" >"$fresh/.packages"
    rm -rf "$sysroot"
    mv "$fresh" "$sysroot"
}
