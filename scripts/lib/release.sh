# The card folder as scripts/release hands it out: built with a console
# toolchain, or with Debian's armel compiler standing in for one, and
# zipped with a README.txt for Windows. Sourced after common.sh and
# card.sh.

# crlf SOURCE DEST : plain text with CRLF line ends, which Windows
# Notepad shows as lines.
crlf() {
    sed 's/\r$//; s/$/\r/' "$1" >"$2"
}

# card_standin PREFIX : prints which stand-in the compiler PREFIXgcc is
# ("armel" for Debian's arm-linux-gnueabi-), or nothing for a console
# toolchain. Every EABI compiler is one: the stock firmware's Linux 2.4
# has no EABI system calls, so nothing they build starts there.
card_standin() {
    local triple
    triple=$("${1}gcc" -dumpmachine) || { echo "cannot run ${1}gcc" >&2; return 1; }
    case $triple in
    arm-linux-gnueabi) echo armel ;;
    *eabi*) echo "$triple" ;;
    esac
}

# card_readme VERSION STANDIN OUT : the card's README.txt, in CRLF. A
# stand-in build says in its first line that it does not start on the
# console.
card_readme() {
    local version=$1 standin=$2 out=$3 text
    text=$(mktemp)
    {
        if [ -n "$standin" ]; then
            echo "This build does not start on the stock GP2X firmware: an $standin stand-in."
            echo
            echo "Its tavro.gpe was made with a modern EABI compiler ($standin) standing in"
            echo "for a console toolchain, to test the build and the card folder under"
            echo "qemu-arm. A tavro.gpe that starts on the console needs an old-ABI GCC"
            echo "4.x toolchain such as Open2x: see docs/console-build.md in the source"
            echo "archive, tavro-$version.tar.gz."
            echo
        fi
        sed "s/@VERSION@/$version/" "$TOP/scripts/lib/card-readme.txt"
    } >"$text"
    crlf "$text" "$out"
    rm -f "$text"
}

# card_build SOURCE BUILD CARD PREFIX SYSROOT : tavro.gpe from SOURCE,
# with the toolchain file and the compiler PREFIXgcc, against the
# console's libraries in SYSROOT (may be empty), as docs/console-build.md
# builds it; the card folder installed into CARD, stripped, and checked.
card_build() {
    local source=$1 build=$2 card=$3 prefix=$4 sysroot=$5 args=()
    [ -z "$sysroot" ] || args+=(-DGP2X_SYSROOT="$sysroot")
    rm -rf "$build"
    mkdir -p "$build"
    cmake -S "$source" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$source/cmake/gp2x-example.cmake" \
        -DGP2X_PREFIX="$prefix" "${args[@]}" -DCMAKE_BUILD_TYPE=Release >"$build/configure.log" 2>&1 &&
        cmake --build "$build" -j "$(nproc)" >"$build/build.log" 2>&1 || {
        cat "$build/configure.log" "$build/build.log" >&2 2>/dev/null
        echo "the card's build in $build failed" >&2
        return 1
    }
    check_card "$build" "$card" || return 1
    cmake --install "$build" --strip --prefix "$card" >/dev/null || return 1
    grep -q 'Machine: *ARM$' <<<"$(readelf -h "$card/tavro.gpe")" ||
        { echo "$card/tavro.gpe is not an ARM program" >&2; return 1; }
}

# card_finish CARD SOURCE VERSION STANDIN PAGE : the installed card
# folder CARD made into the one the zip hands out: README.txt, LICENSE.txt
# (from SOURCE) and the web page PAGE added, and every text file in CRLF,
# as Notepad writes them. The page is left as it is: it is the release's
# own tavro-check.html, byte for byte.
card_finish() {
    local card=$1 source=$2 version=$3 standin=$4 page=$5 f
    card_readme "$version" "$standin" "$card/README.txt"
    crlf "$source/LICENSE" "$card/LICENSE.txt"
    for f in tavro.conf Vera-COPYRIGHT.txt; do
        crlf "$card/$f" "$card/$f.crlf" && mv "$card/$f.crlf" "$card/$f" || return 1
    done
    cp "$page" "$card/tavro-check.html"
    card_line_ends "$card"
}

# card_line_ends CARD : every text file in CARD but the page has CRLF
# line ends only.
card_line_ends() {
    local card=$1 f bad=()
    while IFS= read -r -d '' f; do
        [ "$(basename "$f")" != tavro-check.html ] || continue
        grep -Iq . "$f" || continue
        # A line without its CR, or a CR without its LF.
        if LC_ALL=C grep -q $'[^\r]$\|^$' "$f" || [ -n "$(tail -c 1 "$f" | tr -d '\n')" ] ||
            LC_ALL=C grep -q $'\r.' "$f"; then
            bad+=("${f#"$card"/}")
        fi
    done < <(find "$card" -type f -print0)
    [ ${#bad[@]} -eq 0 ] || { echo "not CRLF throughout: ${bad[*]}" >&2; return 1; }
}

# card_zip DIR NAME ZIP : DIR/NAME as ZIP, its entries in name order and
# every time stamp SOURCE_DATE_EPOCH, so the same folder gives the same
# zip.
card_zip() {
    local dir=$1 name=$2 zip=$3
    find "$dir/$name" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
    rm -f "$zip"
    (cd "$dir" && find "$name" | LC_ALL=C sort | TZ=UTC zip -X -q -@ "$zip")
}
