# What every script here shares: the checkout's top, package installs,
# running as root, Xvfb, builds and test reports. Sourced, not run.

TOP=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# The font's path is CMake's default for TAVRO_VERA_TTF, written there once.
VERA_TTF=$(sed -n 's/^set(TAVRO_VERA_TTF \([^ )]*\).*/\1/p' "$TOP/CMakeLists.txt")

# Runs a command as root: directly when we are root, else through sudo.
as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    else
        sudo "$@"
    fi
}

# Installs the Debian packages that are missing; silent when all are there.
ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' \
            || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    # apt's chatter is shown only when something goes wrong.
    local log
    log=$(mktemp)
    if ! { as_root apt-get update -qq &&
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
    } >"$log" 2>&1; then
        cat "$log" >&2
        rm -f "$log"
        return 1
    fi
    rm -f "$log"
}

# nlohmann-json3-dev: the tests and the fuzz target read tavro-check --json
# with it.
BUILD_PACKAGES=(cmake g++ make pkg-config libsdl1.2-dev libsdl-ttf2.0-dev libfreetype-dev ttf-bitstream-vera unicode-data
    nlohmann-json3-dev)
# The tests' file-system images (tests/support/fs_images): mkfs.vfat,
# mtools to write names as cameras do, fusefat, mke2fs and fuse2fs for an
# ext2 without types, mkfs.exfat and mount.exfat-fuse for exFAT on a loop
# device (fuseblk, as desktops mount it), and fusermount to unmount.
FAT_CARD_PACKAGES=(dosfstools mtools fuse3 fusefat e2fsprogs fuse2fs exfatprogs exfat-fuse)

# Starts Xvfb on a free display at 24-bit depth and exports DISPLAY.
# The server is stopped when the calling script exits.
start_xvfb() {
    local size=${1:-640x480}
    local n
    for n in $(seq 90 140); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
        # -noreset: a resetting server refuses clients for a moment after the
        # last one leaves, which made display tests fail now and then.
        Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp -noreset >/dev/null 2>&1 &
        XVFB_PID=$!
        local i
        for i in $(seq 50); do
            [ -e "/tmp/.X11-unix/X$n" ] && break
            sleep 0.1
        done
        if kill -0 "$XVFB_PID" 2>/dev/null; then
            export DISPLAY=":$n"
            trap 'kill "$XVFB_PID" 2>/dev/null' EXIT
            return 0
        fi
    done
    echo "Could not start Xvfb" >&2
    return 1
}

configure_and_build() {
    local dir=$1
    shift
    cmake -S "$TOP" -B "$dir" "$@" >/dev/null
    cmake --build "$dir" -j "$(nproc)" >/dev/null
}

# gtest_summary LABEL DIR
# ctest counts test programs; this counts the cases in the XML reports
# that GTEST_OUTPUT=xml:DIR/ left, names each skipped one with its reason
# (so that what ARM could not run is never silent), and closes on
# "LABEL: N passed, N failed, N skipped".
gtest_summary() {
    local label=$1 dir=$2
    cat "$dir"/*.xml 2>/dev/null | awk -v label="$label" '
        function attr(line, name) {
            if (!match(line, name "=\"[^\"]*\"")) return ""
            return substr(line, RSTART + length(name) + 2, RLENGTH - length(name) - 3)
        }
        function decode(s) {
            gsub(/&#x0A;/, " ", s); gsub(/&quot;/, "\"", s); gsub(/&apos;/, "\047", s)
            gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&amp;/, "\\&", s)
            return s
        }
        /<testcase / && /status="run"/ {
            cases++
            current = attr($0, "classname") "." attr($0, "name")
            skipped_case = /result="skipped"/
            failed_case = 0
            if (skipped_case) skipped++
        }
        /<failure / && !failed_case { failed_case = 1; failed++ }
        /<skipped message=/ && skipped_case {
            reason = decode(attr($0, "message"))
            sub(/^[^ ]*:[0-9]+ /, "", reason)   # drop the file:line prefix
            print "skipped on " label ": " current ": " reason
        }
        END { printf "%s: %d passed, %d failed, %d skipped\n", label, cases - skipped - failed, failed, skipped }'
}
