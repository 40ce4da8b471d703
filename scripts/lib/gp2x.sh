# Checks cmake/gp2x-example.cmake as far as can be done without a console
# toolchain: Debian's armel cross compiler and the armel sysroot stand in
# for Open2x. Sourced by scripts/test-arm after common.sh and arm.sh.
#
# The dynamic builds configure, compile and link. The static builds only
# configure: Debian's armel SDL is a desktop SDL that pulls in X11,
# PulseAudio, ALSA and libcaca, whose static archives Debian does not all
# ship (PulseAudio has none), so their link line is checked instead.

# gp2x_configure DIR ARGS... : a fresh configure with the example file.
gp2x_configure() {
    local dir=$1
    shift
    rm -rf "$dir"
    mkdir -p "$dir"
    cmake -S "$TOP" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$TOP/cmake/gp2x-example.cmake" \
        -DGP2X_PREFIX=arm-linux-gnueabi- -DCMAKE_BUILD_TYPE=Release "$@" >"$dir/configure.log" 2>&1 || {
        cat "$dir/configure.log" >&2
        echo "gp2x: configuring $dir failed" >&2
        return 1
    }
}

gp2x_fail() {
    echo "gp2x: $*" >&2
    return 1
}

# The device program alone, for the console's CPU, in C++98.
gp2x_check_flags() {
    local dir=$1 target flags want
    [ ! -e "$dir/tests" ] || gp2x_fail "$dir configured the tests, which need C++17" || return 1
    for target in tavro_core tavro; do
        flags=$(grep '^CXX_FLAGS' "$dir/CMakeFiles/$target.dir/flags.make")
        for want in "-march=armv4t -mtune=arm920t -marm" "-std=c++98" "-pedantic-errors" "-Werror"; do
            [[ $flags == *"$want"* ]] || gp2x_fail "$target is not built with $want: $flags" || return 1
        done
    done
    if grep -rlE 'std=(c|gnu)\+\+(1|2)' --include=flags.make "$dir" >/dev/null; then
        gp2x_fail "something in $dir builds with a newer C++ than C++98"
        return 1
    fi
}

# gp2x_check_program DIR : an ARM executable that loads SDL and SDL_ttf,
# with every object of the device program made for ARMv4T.
gp2x_check_program() {
    local dir=$1 objects=0 obj needed
    gp2x_check_flags "$dir" || return 1
    local header dynamic
    header=$(readelf -h "$dir/tavro") && dynamic=$(readelf -d "$dir/tavro") || return 1
    grep -q 'Machine: *ARM$' <<<"$header" || gp2x_fail "$dir/tavro is not an ARM program" || return 1
    for needed in libSDL_ttf-2.0.so.0 libSDL-1.2.so.0; do
        grep -qF "[$needed]" <<<"$dynamic" || gp2x_fail "$dir/tavro does not load $needed" || return 1
    done
    # The executable itself says v5TE: Debian's start files are armv5te.
    while read -r obj; do
        objects=$((objects + 1))
        grep -q 'Tag_CPU_arch: v4T$' <<<"$(readelf -A "$obj")" || gp2x_fail "$obj is not ARMv4T code" || return 1
    done < <(find "$dir/CMakeFiles/tavro_core.dir" "$dir/CMakeFiles/tavro.dir" -name '*.o')
    [ "$objects" -gt 1 ] || gp2x_fail "no objects of the device program in $dir" || return 1
}

# gp2x_check_link DIR PATTERN : the static link line matches PATTERN
# (an extended regular expression).
gp2x_check_link() {
    local dir=$1 pattern=$2 line
    line=$(cat "$dir/CMakeFiles/tavro.dir/link.txt")
    [[ $line =~ $pattern ]] || gp2x_fail "static link line in $dir is not as expected ($pattern): $line"
}

# gp2x_check SYSROOT BUILD
gp2x_check() {
    local sysroot=$1 build=$2
    local pc="$sysroot/usr/lib/arm-linux-gnueabi/pkgconfig:$sysroot/usr/share/pkgconfig"
    local common=(-DGP2X_SYSROOT="$sysroot" -DGP2X_PASS_SYSROOT=ON)
    # No .pc files: SDL from the sysroot's sdl-config, or from the list.
    local no_pc=$build/no-pkg-config
    mkdir -p "$no_pc"

    echo "== gp2x toolchain file (armel compiler and sysroot standing in for Open2x)"
    gp2x_configure "$build/pkg-config" "${common[@]}" -DGP2X_PKG_CONFIG_LIBDIR="$pc" -DGP2X_STATIC=OFF &&
        cmake --build "$build/pkg-config" -j 4 >/dev/null &&
        gp2x_check_program "$build/pkg-config" || return 1

    gp2x_configure "$build/sdl-config" "${common[@]}" -DGP2X_PKG_CONFIG_LIBDIR="$no_pc" -DGP2X_STATIC=OFF &&
        cmake --build "$build/sdl-config" -j 4 >/dev/null &&
        gp2x_check_program "$build/sdl-config" || return 1
    grep -qx "TAVRO_SDL_CONFIG:FILEPATH=$sysroot/usr/bin/sdl-config" "$build/sdl-config/CMakeCache.txt" ||
        gp2x_fail "the build without .pc files did not take the sysroot's sdl-config" || return 1

    gp2x_configure "$build/list" "${common[@]}" -DGP2X_PKG_CONFIG_LIBDIR="$no_pc" -DGP2X_STATIC=OFF \
        -DTAVRO_SDL_CONFIG=OFF &&
        cmake --build "$build/list" -j 4 >/dev/null &&
        gp2x_check_program "$build/list" || return 1

    # Open2x keeps the console's libraries in a plain prefix (include/,
    # lib/, bin/sdl-config printing real paths), and its compiler gets no
    # --sysroot: the default GP2X_PASS_SYSROOT=OFF. A prefix like that,
    # made from the sysroot; -rpath-link lets the linker find what
    # Debian's desktop SDL loads, which the console's SDL does not.
    local lib="$sysroot/usr/lib/arm-linux-gnueabi" prefix=$build/open2x-prefix
    rm -rf "$prefix"
    mkdir -p "$prefix/bin" "$prefix/include" "$prefix/lib"
    ln -s "$sysroot/usr/include/SDL" "$prefix/include/SDL"
    ln -s "$lib"/libSDL.so "$lib"/libSDL_ttf.so "$lib"/libSDL.a "$lib"/libSDL_ttf.a "$prefix/lib/"
    printf '%s\n' '#!/bin/sh' \
        '# An old-style sdl-config, as a console toolchain prefix has one.' \
        'case $1 in' \
        "--cflags) echo -I$prefix/include/SDL -D_GNU_SOURCE=1 -D_REENTRANT ;;" \
        "--libs) echo -L$prefix/lib -Wl,-rpath,$prefix/lib -lSDL -lpthread ;;" \
        "--static-libs) echo -L$prefix/lib -lSDL -lpthread -lm -ldl ;;" \
        '*) exit 1 ;;' 'esac' >"$prefix/bin/sdl-config"
    chmod +x "$prefix/bin/sdl-config"
    gp2x_configure "$build/prefix" -DGP2X_SYSROOT="$prefix" -DGP2X_STATIC=OFF \
        -DCMAKE_EXE_LINKER_FLAGS="-Wl,-rpath-link,$lib:$lib/pulseaudio:$sysroot/lib/arm-linux-gnueabi" &&
        cmake --build "$build/prefix" -j 4 >/dev/null &&
        gp2x_check_program "$build/prefix" || return 1
    grep -q -- "-isystem $prefix/include/SDL" "$build/prefix/CMakeFiles/tavro.dir/flags.make" ||
        gp2x_fail "the prefix build does not take SDL's headers from $prefix" || return 1
    if grep -rq -- --sysroot "$build/prefix/CMakeFiles/tavro.dir"; then
        gp2x_fail "the prefix build hands the compiler a --sysroot"
        return 1
    fi

    # Debian's .pc files name /usr: without --sysroot that would be the
    # build machine's SDL, which the toolchain file must refuse.
    if gp2x_configure "$build/refused" -DGP2X_SYSROOT="$sysroot" -DGP2X_PKG_CONFIG_LIBDIR="$pc" \
        -DGP2X_STATIC=OFF 2>/dev/null; then
        gp2x_fail "a sysroot whose .pc files name /usr configured without GP2X_PASS_SYSROOT"
        return 1
    fi
    grep -q "is not in GP2X_SYSROOT" "$build/refused/configure.log" ||
        gp2x_fail "configuring $build/refused failed for another reason (configure.log there)" || return 1

    gp2x_configure "$build/static-pkg-config" "${common[@]}" -DGP2X_PKG_CONFIG_LIBDIR="$pc" &&
        gp2x_check_flags "$build/static-pkg-config" &&
        gp2x_check_link "$build/static-pkg-config" \
            " -static .*$lib/libSDL\\.a .*$lib/libSDL_ttf\\.a .*-lfreetype -lz *\$" || return 1

    gp2x_configure "$build/static-sdl-config" "${common[@]}" -DGP2X_PKG_CONFIG_LIBDIR="$no_pc" &&
        gp2x_check_flags "$build/static-sdl-config" &&
        gp2x_check_link "$build/static-sdl-config" \
            " -static .* -lSDL_ttf -lfreetype -lz -lSDL .*-lpthread -lm -ldl .*-lX11 .*-lfreetype -lz *\$" || return 1
    echo "gp2x: 4 builds linked, 2 static link lines checked, SDL from outside the sysroot refused"
}
