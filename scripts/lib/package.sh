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

# first_instruction_of_main PROGRAM : the mnemonic that main begins with,
# found through the C library's _start at the entry point, which hands
# main's address to __libc_start_main in %rdi; the tools are stripped.
# Their start files carry endbr64 in any build, main only with
# -fcf-protection.
first_instruction_of_main() {
    local program=$1 entry main
    entry=$(readelf -h "$program" | awk '/Entry point address:/ { print $4 }')
    [ -n "$entry" ] || return 1
    main=$(objdump -d --start-address="$entry" --stop-address=$((entry + 64)) "$program" |
        sed -n 's/.*lea .*(%rip),%rdi *# \([0-9a-f]*\).*/\1/p' | head -n 1)
    [ -n "$main" ] || return 1
    objdump -d --start-address="0x$main" --stop-address=$((0x$main + 16)) "$program" |
        awk -F '\t' '/^ +[0-9a-f]+:/ { split($3, op, " "); print op[1]; exit }'
}

# check_hardened ROOT : the tools under ROOT/usr/bin pass hardening-check
# (PIE, stack protector, fortified functions, RELRO, BIND_NOW), main
# starts with CET's endbr64, and stack clash probes are there. Debian 12's own start files have no
# CET note, so its control-flow line says "no" even for /usr/bin/ls:
# --nocfprotection, and endbr64 looked for in the code instead.
check_hardened() {
    local root=${1%/} tool program out code
    for tool in "${PC_TOOLS[@]}"; do
        program=$root/usr/bin/$tool
        out=$(hardening-check --nocfprotection "$program" 2>&1) || {
            echo "$out" >&2
            echo "$program is not hardened" >&2
            return 1
        }
        echo "$out"
        [ "$(first_instruction_of_main "$program")" = endbr64 ] ||
            { echo "$program's main does not start with endbr64: built without -fcf-protection" >&2; return 1; }
        code=$(objdump -d "$program") || return 1
        # hardening-check knows only the probe loop of frames of many
        # pages or of variable size, and says "unknown" for the single
        # probe after a frame's first page, which both tools have.
        grep -qE 'orq +\$0x0,\(%rsp\)' <<<"$code" || {
            echo "$program has no stack clash probe (orq \$0x0,(%rsp)): built without" \
                "-fstack-clash-protection, or no frame of its passes a page any more" >&2
            return 1
        }
    done
    echo "hardened: ${PC_TOOLS[*]} (hardening-check passed; main starts with endbr64, stack clash probes there)"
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
