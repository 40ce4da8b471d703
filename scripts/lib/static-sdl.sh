# The console's libraries as the console's programs are linked against
# them: zlib, FreeType, SDL 1.2 and SDL_ttf 2.0 as static archives for the
# ARM920T, built from Debian's source packages with the armel cross
# compiler. Only the C and C++ run-times then come from Debian's armel
# packages (the compiler's own). Sourced after common.sh and arm.sh.
#
# The sysroot is a plain prefix, as a console toolchain keeps one:
# include/, lib/ (archives and .pc files), bin/sdl-config and
# bin/freetype-config, all printing paths inside it. It is built again
# only when its key changes: the source versions, the flags and options
# below, the compiler and the sysroot's own path (written into its .pc
# files and config scripts).

STATIC_SDL_PACKAGES=(dpkg-dev debian-archive-keyring bzip2 xz-utils make pkg-config)
STATIC_SDL_HOST=arm-linux-gnueabi
STATIC_SDL_CFLAGS="-O2 -march=armv4t -mtune=arm920t -marm"
# Source packages, in build order.
STATIC_SDL_SOURCES=(zlib freetype libsdl1.2 sdl-ttf2.0)
STATIC_SDL_FREETYPE_OPTIONS=(--enable-static --disable-shared --enable-freetype-config
    --with-zlib=yes --with-bzip2=no --with-png=no --with-harfbuzz=no --with-brotli=no)
# The framebuffer and dummy video drivers, the Linux joystick and OSS; no
# X11, DirectFB, OpenGL or shared-object loading.
STATIC_SDL_SDL_OPTIONS=(--enable-static --disable-shared --disable-rpath
    --enable-video-fbcon --enable-video-dummy --enable-joystick --enable-oss
    --without-x --disable-video-x11 --disable-video-directfb --disable-video-opengl
    --disable-loadso --disable-sdl-dlopen
    --disable-alsa --disable-esd --disable-pulseaudio --disable-arts --disable-nas
    --disable-diskaudio --disable-dummyaudio
    --disable-video-ggi --disable-video-svga --disable-video-aalib --disable-video-caca
    --disable-video-qtopia --disable-video-picogui --disable-video-nanox
    --disable-video-ps2gs --disable-video-ps3 --disable-video-vgl --disable-video-wscons
    --disable-input-tslib --disable-pth --disable-cdrom)
STATIC_SDL_TTF_OPTIONS=(--enable-static --disable-shared --disable-sdltest)

static_sdl_fail() {
    echo "static-sdl: $*" >&2
    return 1
}

# The apt options that point apt at WORK/apt only: one deb-src entry for
# bookworm main, from the mirror that the machine's own bookworm main
# comes from. The machine's sources stay as they are.
static_sdl_apt_opts() {
    local apt=$1/apt
    STATIC_SDL_APT=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/parts"
        -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o "Dir::State::status=/dev/null"
        -o APT::Sandbox::User=root)
}

static_sdl_apt_setup() {
    local work=$1 apt=$1/apt uri
    static_sdl_apt_opts "$work"
    [ -s "$apt/sources.list" ] && compgen -G "$apt/lists/*Sources*" >/dev/null && return 0
    uri=$(apt-get indextargets --format '$(REPO_URI)' 'Created-By: Packages' \
        'Origin: Debian' 'Codename: bookworm' 'Component: main' | sort -u | head -n 1)
    [ -n "$uri" ] || static_sdl_fail "apt has no Debian bookworm main to take the sources from" || return 1
    mkdir -p "$apt/parts" "$apt/lists/partial" "$apt/cache/archives/partial"
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri bookworm main" \
        >"$apt/sources.list"
    static_sdl_apt_update "$work"
}

static_sdl_apt_update() {
    echo "Reading Debian's bookworm source lists into $1/apt"
    as_root apt-get "${STATIC_SDL_APT[@]}" update -qq
}

# Prints "package version" for every source package.
static_sdl_versions() {
    local pkg version
    for pkg in "${STATIC_SDL_SOURCES[@]}"; do
        version=$(apt-cache "${STATIC_SDL_APT[@]}" showsrc --only-source "$pkg" 2>/dev/null |
            awk '/^Version:/ { print $2; exit }')
        [ -n "$version" ] || static_sdl_fail "no source package $pkg in bookworm main" || return 1
        echo "$pkg $version"
    done
}

static_sdl_key() {
    local sysroot=$1 versions=$2
    {
        echo "$versions"
        echo "sysroot $sysroot"
        echo "cflags $STATIC_SDL_CFLAGS"
        declare -p STATIC_SDL_FREETYPE_OPTIONS STATIC_SDL_SDL_OPTIONS STATIC_SDL_TTF_OPTIONS
        "$STATIC_SDL_HOST-gcc" --version | head -n 1
    }
}

# static_sdl_fetch CACHE PACKAGE VERSION : the .dsc and its files in
# CACHE (apt checks them against the signed lists, and skips what it
# already has). Fails when the archive does not serve them, quietly:
# the callers fall back first, and static_sdl_fetch_said prints what apt
# said where the fallback fails too.
static_sdl_fetch() {
    local cache=$1 pkg=$2 version=$3
    STATIC_SDL_FETCH_LOG=$(cd "$cache" && apt-get "${STATIC_SDL_APT[@]}" source --download-only -qq "$pkg=$version" 2>&1)
}

static_sdl_fetch_said() {
    [ -z "${STATIC_SDL_FETCH_LOG:-}" ] || echo "$STATIC_SDL_FETCH_LOG" >&2
}

# static_sdl_unpack CACHE PACKAGE VERSION DIR : dpkg-source -x applies
# Debian's patches, which the upstream tarballs lack.
static_sdl_unpack() {
    local cache=$1 pkg=$2 version=$3 dir=$4 dsc
    dsc=$cache/${pkg}_${version#*:}.dsc
    rm -rf "$dir"
    # apt has checked the files against the signed lists; dpkg-source
    # checks them against the .dsc (and warns that it has no keyring).
    dpkg-source -x "$dsc" "$dir" >"$dir.unpack.log" 2>&1 ||
        { cat "$dir.unpack.log" >&2; static_sdl_fail "dpkg-source -x $dsc failed"; } || return 1
}

# static_sdl_run LOG COMMAND... : quiet unless it fails.
static_sdl_run() {
    local log=$1
    shift
    "$@" >>"$log" 2>&1 || { tail -n 40 "$log" >&2; static_sdl_fail "failed: $* (log: $log)"; }
}

static_sdl_env() {
    export CC=$STATIC_SDL_HOST-gcc AR=$STATIC_SDL_HOST-ar RANLIB=$STATIC_SDL_HOST-ranlib
    export CFLAGS=$STATIC_SDL_CFLAGS
    export PKG_CONFIG_LIBDIR=$1/lib/pkgconfig
    unset PKG_CONFIG_PATH PKG_CONFIG_SYSROOT_DIR
}

static_sdl_zlib() {
    local src=$1 sysroot=$2 jobs=$3 log=$1.log
    (cd "$src" && static_sdl_env "$sysroot" &&
        static_sdl_run "$log" ./configure --static --prefix="$sysroot" &&
        static_sdl_run "$log" make -j "$jobs" libz.a &&
        static_sdl_run "$log" make install)
}

# static_sdl_configure_make SRC SYSROOT JOBS CONFIGURE-OPTIONS... : an
# autotools package cross-built and installed into the sysroot.
static_sdl_configure_make() {
    local src=$1 sysroot=$2 jobs=$3 log=$1.log
    shift 3
    (cd "$src" && static_sdl_env "$sysroot" &&
        static_sdl_run "$log" ./configure --host="$STATIC_SDL_HOST" --prefix="$sysroot" "$@" &&
        static_sdl_run "$log" make -j "$jobs" &&
        static_sdl_run "$log" make install)
}

static_sdl_freetype() {
    local sysroot=$2
    static_sdl_configure_make "$@" "${STATIC_SDL_FREETYPE_OPTIONS[@]}" || return 1
    # FreeType falls back to its own copy of zlib when it finds none.
    grep -q 'zlib' "$sysroot/lib/pkgconfig/freetype2.pc" ||
        static_sdl_fail "FreeType was not built against the sysroot's zlib" || return 1
}

static_sdl_sdl() {
    static_sdl_configure_make "$@" "${STATIC_SDL_SDL_OPTIONS[@]}"
}

# SDL_ttf's configure takes FreeType from freetype-config, found on PATH
# in the sysroot, and SDL from its sdl-config. Its sample programs (one
# needs OpenGL) are left out.
static_sdl_ttf() {
    local src=$1 sysroot=$2 jobs=$3 log=$1.log
    (cd "$src" && static_sdl_env "$sysroot" && export PATH="$sysroot/bin:$PATH" &&
        static_sdl_run "$log" ./configure --host="$STATIC_SDL_HOST" --prefix="$sysroot" \
            --with-sdl-prefix="$sysroot" --with-freetype-prefix="$sysroot" \
            "${STATIC_SDL_TTF_OPTIONS[@]}" &&
        static_sdl_run "$log" make -j "$jobs" noinst_PROGRAMS= &&
        static_sdl_run "$log" make install noinst_PROGRAMS=)
}

# Where the archive does not serve SDL_ttf's source, Debian's own armel
# build of the same version stands in: its libSDL_ttf.a, header and .pc
# file (made for ARMv5TE, Debian armel's baseline, not for the ARM920T).
static_sdl_ttf_from_deb() {
    local cache=$1 version=$2 sysroot=$3 work=$4 deb dir=$4/sdl-ttf-deb
    deb=$cache/libsdl-ttf2.0-dev_${version#*:}_armel.deb
    if [ ! -f "$deb" ]; then
        (cd "$cache" && apt-get download -qq -o APT::Sandbox::User=root \
            "libsdl-ttf2.0-dev:armel=$version" >/dev/null) ||
            static_sdl_fail "could not download libsdl-ttf2.0-dev:armel $version either" || return 1
    fi
    rm -rf "$dir"
    dpkg -x "$deb" "$dir"
    local lib=$dir/usr/lib/$STATIC_SDL_HOST
    install -m 644 "$dir/usr/include/SDL/SDL_ttf.h" "$sysroot/include/SDL/"
    install -m 644 "$lib/libSDL_ttf.a" "$sysroot/lib/"
    sed -e "s|^prefix=.*|prefix=$sysroot|" -e "s|^libdir=.*|libdir=\${exec_prefix}/lib|" \
        -e "s|^includedir=.*|includedir=\${prefix}/include|" \
        "$lib/pkgconfig/SDL_ttf.pc" >"$sysroot/lib/pkgconfig/SDL_ttf.pc"
}

# static_sdl_sysroot SYSROOT WORK : builds the sysroot unless its key
# is unchanged. WORK keeps the downloads (WORK/cache), apt's private lists
# and the build trees with their logs.
static_sdl_sysroot() {
    local sysroot=$1 work=$2 cache=$2/cache jobs=${TAVRO_STATIC_SDL_JOBS:-$(nproc)}
    ensure_packages "${STATIC_SDL_PACKAGES[@]}"
    mkdir -p "$cache"
    static_sdl_apt_setup "$work" || return 1
    local versions key
    versions=$(static_sdl_versions) || return 1
    key=$(static_sdl_key "$sysroot" "$versions")
    if [ -f "$sysroot/.key" ] && [ "$(cat "$sysroot/.key")" = "$key" ]; then
        echo "static sysroot $sysroot is up to date ($(tr '\n' ' ' <"$sysroot/.origin"))"
        return 0
    fi

    echo "Building the static sysroot in $sysroot ($jobs jobs)"
    local start=$SECONDS pkg version origin="" line lines
    mapfile -t lines <<<"$versions"
    rm -rf "$sysroot" "$work/src"
    mkdir -p "$sysroot/include/SDL" "$sysroot/lib/pkgconfig" "$work/src"
    for line in "${lines[@]}"; do
        read -r pkg version <<<"$line"
        if ! static_sdl_fetch "$cache" "$pkg" "$version"; then
            # Old lists name versions that the archive has since replaced:
            # read them again once, and start over if the versions moved.
            if [ -z "${STATIC_SDL_REFRESHED:-}" ]; then
                STATIC_SDL_REFRESHED=1
                static_sdl_apt_update "$work" || return 1
                if [ "$(static_sdl_versions)" != "$versions" ]; then
                    static_sdl_sysroot "$sysroot" "$work"
                    return
                fi
            fi
            if ! static_sdl_fetch "$cache" "$pkg" "$version"; then
                [ "$pkg" = sdl-ttf2.0 ] || { static_sdl_fetch_said;
                    static_sdl_fail "the archive did not give the source of $pkg $version"; } || return 1
                # This mirror never serves it: the line at the end names
                # the stand-in, as .origin does.
                static_sdl_ttf_from_deb "$cache" "$version" "$sysroot" "$work" ||
                    { static_sdl_fetch_said; return 1; }
                origin+="$pkg=$version(Debian's armel build) "
                continue
            fi
        fi
        local dir=$work/src/$pkg
        static_sdl_unpack "$cache" "$pkg" "$version" "$dir" || return 1
        case $pkg in
        zlib) static_sdl_zlib "$dir" "$sysroot" "$jobs" ;;
        freetype) static_sdl_freetype "$dir" "$sysroot" "$jobs" ;;
        libsdl1.2) static_sdl_sdl "$dir" "$sysroot" "$jobs" ;;
        sdl-ttf2.0)
            # This mirror has never served SDL_ttf's source, so its build
            # is untried here: where it fails, Debian's build stands in.
            if ! static_sdl_ttf "$dir" "$sysroot" "$jobs"; then
                echo "static-sdl: SDL_ttf $version did not build from source ($dir.log):" \
                    "taking libSDL_ttf.a from Debian's armel libsdl-ttf2.0-dev $version instead" >&2
                static_sdl_ttf_from_deb "$cache" "$version" "$sysroot" "$work" || return 1
                origin+="$pkg=$version(Debian's armel build) "
                continue
            fi
            ;;
        esac || return 1
        origin+="$pkg=$version "
    done
    echo "$origin" >"$sysroot/.origin"
    echo "$key" >"$sysroot/.key"
    echo "static sysroot built in $((SECONDS - start)) s: $origin"
}
