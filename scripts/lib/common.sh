# Shared by scripts/try and scripts/test. Sourced, not run.

TOP=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
VERA_TTF=/usr/share/fonts/truetype/ttf-bitstream-vera/Vera.ttf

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
    local sudo=
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    # apt's chatter is shown only when something goes wrong.
    local log
    log=$(mktemp)
    if ! { $sudo apt-get update -qq &&
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
    } >"$log" 2>&1; then
        cat "$log" >&2
        rm -f "$log"
        return 1
    fi
    rm -f "$log"
}

BUILD_PACKAGES=(cmake g++ make pkg-config libsdl1.2-dev libsdl-ttf2.0-dev ttf-bitstream-vera)
# The FAT card test: mkfs.vfat, fusefat, and fusermount to unmount.
FAT_CARD_PACKAGES=(dosfstools fuse3 fusefat)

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
