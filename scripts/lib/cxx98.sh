# The device program's sources must build with the console's compilers,
# which know C++98 only. Two more compilers check them beyond the CMake
# builds: clang, which is stricter about some extensions, and the armel
# cross compiler for the console's CPU (ARM920T, ARMv4T, ARM state).
# SDL's headers are the build machine's: they hold no target-specific
# settings. Sourced after common.sh.

CXX98_PACKAGES=(clang g++-arm-linux-gnueabi libsdl1.2-dev libsdl-ttf2.0-dev)
CXX98_FLAGS=(-std=c++98 -pedantic-errors -Wall -Wextra -Werror
    -D_FILE_OFFSET_BITS=64 -D_GNU_SOURCE=1 -D_REENTRANT -isystem /usr/include/SDL)

# check_cxx98 NAME COMPILER [FLAGS...]
check_cxx98() {
    local name=$1 compiler=$2
    shift 2
    local src failed=0
    for src in "$TOP"/src/*/*.cpp; do
        "$compiler" "${CXX98_FLAGS[@]}" "$@" -c -o /dev/null "$src" || failed=1
    done
    if [ "$failed" -ne 0 ]; then
        echo "src/ is not C++98 for $name" >&2
        return 1
    fi
    echo "src/ builds as C++98 with $name"
}

check_cxx98_all() {
    check_cxx98 clang++ clang++ &&
        check_cxx98 "arm-linux-gnueabi-g++ for the ARM920T" arm-linux-gnueabi-g++ \
            -march=armv4t -mtune=arm920t -marm -Wno-psabi
}
