# Checks cmake/gp2x-example.cmake as far as can be done without a console
# toolchain: Debian's armel cross compiler and the armel sysroot stand in
# for Open2x. Sourced by scripts/test-arm after common.sh and arm.sh.
#
# gp2x_check: against Debian's armel SDL the dynamic builds configure,
# compile and link. Its static builds only configure: Debian's armel SDL
# is a desktop SDL that pulls in X11, PulseAudio, ALSA and libcaca, whose
# static archives Debian does not all ship (PulseAudio has none), so
# their link line is checked instead.
# gp2x_static_check: the complete static link, against the console-like
# sysroot that static-sdl.sh builds, and its runs under qemu-arm.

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

# gp2x_static_build SYSROOT DIR ARGS... : the toolchain file as a
# console user runs it, on the plain prefix that static-sdl.sh builds
# (sdl-config and .pc files printing real paths, GP2X_PASS_SYSROOT=OFF
# and GP2X_STATIC=ON, the defaults), then the build.
gp2x_static_build() {
    local sysroot=$1 dir=$2
    shift 2
    gp2x_configure "$dir" -DGP2X_SYSROOT="$sysroot" "$@" &&
        cmake --build "$dir" -j "$(nproc)" >"$dir/build.log" 2>&1 ||
        { cat "$dir/build.log" >&2 2>/dev/null; gp2x_fail "the static build in $dir failed"; }
}

# gp2x_check_static_program DIR SYSROOT : a fully static ARM program,
# linked against the sysroot's archives.
gp2x_check_static_program() {
    local dir=$1 sysroot=$2 header program dynamic
    gp2x_check_flags "$dir" || return 1
    header=$(readelf -h "$dir/tavro") && program=$(readelf -lW "$dir/tavro") &&
        dynamic=$(readelf -d "$dir/tavro") || return 1
    grep -q 'Machine: *ARM$' <<<"$header" || gp2x_fail "$dir/tavro is not an ARM program" || return 1
    grep -q 'Type: *EXEC' <<<"$header" || gp2x_fail "$dir/tavro is not a plain executable" || return 1
    if grep -qE '^ *(INTERP|DYNAMIC) ' <<<"$program" || ! grep -q 'There is no dynamic section' <<<"$dynamic"; then
        gp2x_fail "$dir/tavro is not fully static: $dynamic"
        return 1
    fi
    grep -qF "$sysroot/lib" "$dir/CMakeFiles/tavro.dir/link.txt" ||
        gp2x_fail "$dir/tavro was not linked against $sysroot/lib" || return 1
}

# gp2x_check_arch SYSROOT BUILD : every object of tavro and of the four
# archives is ARMv4T code. An SDL_ttf that static-sdl.sh took from
# Debian's armel build is ARMv5TE, and said so. The C and C++ run-times
# are Debian armel's, ARMv5TE: shown, not checked.
gp2x_check_arch() {
    local sysroot=$1 build=$2 lib attrs members v4t obj
    for obj in $(find "$build/CMakeFiles/tavro_core.dir" "$build/CMakeFiles/tavro.dir" -name '*.o'); do
        grep -q 'Tag_CPU_arch: v4T$' <<<"$(readelf -A "$obj")" || gp2x_fail "$obj is not ARMv4T code" || return 1
    done
    for lib in libz libfreetype libSDL libSDL_ttf; do
        attrs=$(readelf -A "$sysroot/lib/$lib.a")
        members=$(grep -c '^File: ' <<<"$attrs")
        v4t=$(grep -c 'Tag_CPU_arch: v4T$' <<<"$attrs")
        echo "gp2x static: $lib.a: $v4t of $members objects v4T$(
            [ "$v4t" = "$members" ] || echo ", others $(grep -o 'Tag_CPU_arch: .*' <<<"$attrs" |
                grep -v 'v4T$' | sort | uniq -c | tr -s ' ' | tr '\n' ' ')")"
        [ "$members" -gt 0 ] || gp2x_fail "$lib.a holds no objects" || return 1
        [ "$v4t" = "$members" ] && continue
        if [ "$lib" = libSDL_ttf ] && grep -q "sdl-ttf2.0=[^ ]*(Debian's armel build)" "$sysroot/.origin"; then
            continue
        fi
        gp2x_fail "$lib.a has objects that are not ARMv4T code"
        return 1
    done
    for lib in libc.a libstdc++.a libgcc.a; do
        echo "gp2x static: Debian's $lib: $(readelf -A "$(arm-linux-gnueabi-gcc -print-file-name=$lib)" |
            grep -o 'Tag_CPU_arch: .*' | sort | uniq -c | tr -s ' ' | tr '\n' ' ')"
    done
}

# gp2x_check_static_runs CARD : the installed card folder's tavro.gpe
# under qemu-arm with SDL's dummy video driver, from a folder without the
# font and from the card folder itself.
gp2x_check_static_runs() {
    local card=$1 program=$1/tavro.gpe empty=$1.no-font out status pid
    [ ! -e /usr/gp2x/gp2xmenu ] ||
        gp2x_fail "this machine has /usr/gp2x/gp2xmenu: the failed hand-over cannot be run here" || return 1
    rm -rf "$empty"
    mkdir -p "$empty"
    status=0
    out=$(cd "$empty" && SDL_VIDEODRIVER=dummy QEMU_CPU=arm926 qemu-arm "$program") || status=$?
    [[ $out == "Could not load 'Vera.ttf'. Error: "* ]] ||
        gp2x_fail "without Vera.ttf tavro.gpe printed: $out" || return 1
    # The exec of the stock menu fails here, and main returns -1.
    [ "$status" = 255 ] || gp2x_fail "without Vera.ttf tavro.gpe exited with $status, not 255" || return 1
    echo "gp2x static: without Vera.ttf: \"$out\", status $status"

    # SDL turns SIGTERM into a quit event, which tavro ignores: SIGKILL.
    local trace=$card.strace
    (cd "$card" && SDL_VIDEODRIVER=dummy QEMU_CPU=arm926 exec qemu-arm -strace ./tavro.gpe \
        >"$card.out" 2>"$trace") &
    pid=$!
    sleep 1
    # A slow machine may take longer to reach the listing; wait for it.
    local i
    for i in $(seq 100); do
        grep -q '^[0-9]* getdents64(' "$trace" 2>/dev/null && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid" || status=$?
        cat "$card.out" >&2
        gp2x_fail "tavro.gpe in $card ended after starting (status $status)"
        return 1
    fi
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null || true
    local want
    for want in 'open[a-z]*\(.*"Vera\.ttf",O_RDONLY.*= [0-9]+$' 'open[a-z]*\(.*"tavro\.conf",O_RDONLY.*= [0-9]+$' \
        'open[a-z]*\(.*"\.",O_RDONLY.*O_DIRECTORY.*= [0-9]+$' 'getdents64\(.*= [1-9][0-9]*$'; do
        grep -qE "$want" "$trace" || gp2x_fail "tavro.gpe's system calls in $trace show no $want" || return 1
    done
    echo "gp2x static: in $card: still running after a second; opened Vera.ttf and tavro.conf, read the folder"

    # An ARMv4T core: the program is ours down to Debian's ARMv5TE C library.
    # The README says what happens: Debian's libc.a starts with an ARMv5
    # instruction (clz in __tunables_init), before main. Should that
    # change, so must the README.
    status=0
    out=$(cd "$empty" && ulimit -c 0 && SDL_VIDEODRIVER=dummy QEMU_CPU=ti925t qemu-arm "$program" 2>&1) ||
        status=$?
    echo "gp2x static: under QEMU_CPU=ti925t (ARMv4T): status $status: $out"
    [ "$status" = 132 ] && [[ $out != *"Could not load"* ]] ||
        gp2x_fail "under QEMU_CPU=ti925t tavro.gpe no longer stops with SIGILL before main: update the README" ||
        return 1
}

# gp2x_static_check SYSROOT DIR : tavro.gpe linked statically against
# the sysroot, with SDL from its .pc files, from its sdl-config and from
# the fixed list; the first one installed into DIR/sd-card, kept as
# DIR/tavro.gpe and run.
gp2x_static_check() {
    local sysroot=$1 dir=$2 no_pc=$2/no-pkg-config
    echo "== gp2x static (tavro.gpe against zlib, FreeType, SDL and SDL_ttf in $sysroot)"
    mkdir -p "$no_pc"
    gp2x_static_build "$sysroot" "$dir/pkg-config" &&
        gp2x_check_static_program "$dir/pkg-config" "$sysroot" || return 1
    grep -q "Found SDL_ttf" "$dir/pkg-config/configure.log" ||
        gp2x_fail "$dir/pkg-config did not take SDL from the sysroot's .pc files" || return 1
    gp2x_static_build "$sysroot" "$dir/sdl-config" -DGP2X_PKG_CONFIG_LIBDIR="$no_pc" &&
        gp2x_check_static_program "$dir/sdl-config" "$sysroot" || return 1
    grep -qx "TAVRO_SDL_CONFIG:FILEPATH=$sysroot/bin/sdl-config" "$dir/sdl-config/CMakeCache.txt" ||
        gp2x_fail "$dir/sdl-config did not take the sysroot's sdl-config" || return 1
    gp2x_static_build "$sysroot" "$dir/list" -DGP2X_PKG_CONFIG_LIBDIR="$no_pc" -DTAVRO_SDL_CONFIG=OFF &&
        gp2x_check_static_program "$dir/list" "$sysroot" || return 1
    grep -q -- "-lSDL_ttf -lfreetype -lz -lSDL -lpthread -lm -ldl" "$dir/list/CMakeFiles/tavro.dir/link.txt" ||
        gp2x_fail "$dir/list was not linked with the fixed list" || return 1
    echo "gp2x static: linked fully static with SDL from .pc files, from sdl-config and from the fixed list"

    gp2x_check_arch "$sysroot" "$dir/pkg-config" || return 1
    check_card "$dir/pkg-config" "$dir/sd-card" || return 1
    cp "$dir/sd-card/tavro.gpe" "$dir/tavro.gpe"
    echo "gp2x static: $dir/tavro.gpe: $(arm-linux-gnueabi-size "$dir/tavro.gpe" | tail -n 1 |
        awk '{ print "text " $1 ", data " $2 ", bss " $3 " bytes" }')"
    gp2x_check_static_runs "$dir/sd-card"
}
