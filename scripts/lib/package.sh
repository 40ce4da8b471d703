# The tavro-pc package as a release must be: made by cpack from a host
# build, clean under lintian, its two tools hardened, and one version
# everywhere. Used by scripts/test and scripts/release; sourced after
# common.sh.

# What these checks run: lintian, hardening-check (devscripts), objdump
# and readelf (binutils), cpack's file and dpkg-shlibdeps.
PACKAGE_CHECK_PACKAGES=(lintian devscripts binutils file dpkg-dev)
PC_TOOLS=(tavro-desktop tavro-check)

# The project's version, as the top CMakeLists.txt sets it once.
project_version() {
    sed -n 's/^project(tavro VERSION \([0-9.]*\) .*/\1/p' "$TOP/CMakeLists.txt"
}

# make_pc_package SOURCE DIR [CMAKE_ARGS...] : configures and builds DIR
# from the source tree SOURCE and makes the package there; prints the
# .deb's path.
make_pc_package() {
    local source=$1 dir=$2 out
    shift 2
    cmake -S "$source" -B "$dir" "$@" >/dev/null || return 1
    cmake --build "$dir" -j "$(nproc)" >/dev/null || return 1
    rm -f "$dir"/*.deb "$dir"/*.ddeb
    out=$(cd "$dir" && cpack -G DEB 2>&1) || { echo "$out" >&2; return 1; }
    ls "$dir"/tavro-pc_*.deb
}

# check_package_lintian DEB : Debian's lintian, default profile, reports
# no error and no warning. Its notes (I:) are shown, and do not fail.
check_package_lintian() {
    local deb=$1 out status=0
    out=$(lintian --fail-on error,warning --display-info --tag-display-limit 0 "$deb" 2>&1) || status=$?
    # It says so on stderr when run as root.
    out=$(grep -vx 'running with root privileges is not recommended!' <<<"$out") || true
    [ -z "$out" ] || echo "$out"
    if [ "$status" != 0 ]; then
        echo "lintian failed on $(basename "$deb") (status $status)" >&2
        return 1
    fi
    echo "lintian $(basename "$deb"): no errors, no warnings"
}

# check_hardened ROOT : the tools under ROOT/usr/bin pass hardening-check
# (PIE, stack protector, fortified functions, RELRO, BIND_NOW, stack
# clash) and carry CET's endbr64. Debian 12's own start files have no
# CET note, so its control-flow line says "no" even for /usr/bin/ls:
# --nocfprotection, and endbr64 looked for in the code instead.
check_hardened() {
    local root=${1%/} tool program out marks
    for tool in "${PC_TOOLS[@]}"; do
        program=$root/usr/bin/$tool
        out=$(hardening-check --nocfprotection "$program" 2>&1) || {
            echo "$out" >&2
            echo "$program is not hardened" >&2
            return 1
        }
        echo "$out"
        # grep -c reads to the end: grep -q would leave objdump a broken pipe.
        marks=$(objdump -d "$program" | grep -c 'endbr64') || true
        [ "${marks:-0}" -gt 0 ] ||
            { echo "$program has no endbr64: built without -fcf-protection" >&2; return 1; }
    done
    echo "hardened: ${PC_TOOLS[*]} (hardening-check passed; endbr64 in both)"
}

# check_versions_agree ROOT DEB : the package's version is the project's
# (CMakeLists.txt), and so are both tools' --version under ROOT, the
# changelog's newest entry under ROOT and CHANGELOG.md's newest release.
check_versions_agree() {
    local root=${1%/} deb=$2 version tool said newest
    version=$(project_version)
    [ -n "$version" ] || { echo "no project(tavro VERSION ...) in CMakeLists.txt" >&2; return 1; }
    said=$(dpkg-deb -f "$deb" Version)
    [ "$said" = "$version" ] || { echo "$(basename "$deb") is version $said, the project $version" >&2; return 1; }
    for tool in "${PC_TOOLS[@]}"; do
        said=$("$root/usr/bin/$tool" --version)
        [ "$said" = "$tool $version" ] ||
            { echo "$root/usr/bin/$tool --version says \"$said\", not \"$tool $version\"" >&2; return 1; }
    done
    said=$(gzip -dc "$root/usr/share/doc/tavro-pc/changelog.gz" | head -n 1)
    [ "$said" = "tavro ($version) unstable; urgency=medium" ] ||
        { echo "the package's changelog begins \"$said\", not with version $version" >&2; return 1; }
    newest=$(sed -n 's/^## \[\([0-9][^]]*\)\] - .*/\1/p' "$TOP/CHANGELOG.md" | head -n 1)
    [ "$newest" = "$version" ] ||
        { echo "CHANGELOG.md's newest release is \"$newest\", the project's version $version" >&2; return 1; }
    echo "version $version: CMakeLists.txt, CHANGELOG.md, the package, its changelog and both tools' --version"
}
