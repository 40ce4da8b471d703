# Cross build for 32-bit ARM Linux with Debian's arm-linux-gnueabi (armel:
# ARMv5TE, soft-float, the nearest Debian ABI to the console's ARM920T).
# Tests run under qemu-arm, which ctest and the tests use as the emulator.
#
#   cmake -S . -B build/arm \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/armel-linux-gnueabi.cmake \
#         -DTAVRO_ARM_SYSROOT=/path/to/sysroot
#
# The sysroot holds Debian's armel SDL 1.2, SDL_ttf and what they link,
# unpacked with dpkg -x (scripts/test-arm makes it). The cross compiler
# brings its own libc headers and start files; the sysroot's libc is only
# used at run time, by qemu.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(TAVRO_ARM_TRIPLE arm-linux-gnueabi)
set(CMAKE_C_COMPILER ${TAVRO_ARM_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${TAVRO_ARM_TRIPLE}-g++)

# try_compile projects read this file again without the cache: pass the
# sysroot on through the environment.
if(NOT TAVRO_ARM_SYSROOT AND DEFINED ENV{TAVRO_ARM_SYSROOT})
  set(TAVRO_ARM_SYSROOT $ENV{TAVRO_ARM_SYSROOT})
endif()
if(NOT TAVRO_ARM_SYSROOT)
  message(FATAL_ERROR "Set TAVRO_ARM_SYSROOT to the armel sysroot (scripts/test-arm makes one)")
endif()
set(TAVRO_ARM_SYSROOT ${TAVRO_ARM_SYSROOT} CACHE PATH "armel sysroot: SDL, SDL_ttf and their libraries")
set(ENV{TAVRO_ARM_SYSROOT} ${TAVRO_ARM_SYSROOT})
set(CMAKE_SYSROOT ${TAVRO_ARM_SYSROOT})

# Programs from the build machine, libraries and headers from the sysroot.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# -Wno-psabi: the GCC 7.1 ABI notes matter only next to code built by
# GCC older than 7.1. (64-bit file offsets are set for every build.)
set(CMAKE_C_FLAGS_INIT "-Wno-psabi")
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi")

# pkg-config must see the sysroot's .pc files only, with its paths
# rewritten into the sysroot.
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${TAVRO_ARM_SYSROOT})
set(ENV{PKG_CONFIG_LIBDIR}
    "${TAVRO_ARM_SYSROOT}/usr/lib/${TAVRO_ARM_TRIPLE}/pkgconfig:${TAVRO_ARM_SYSROOT}/usr/share/pkgconfig")
unset(ENV{PKG_CONFIG_PATH})

# With -L, qemu serves any absolute path that also exists in the sysroot
# from the sysroot: keep the sysroot free of the paths the tests use.
find_program(TAVRO_QEMU_ARM qemu-arm REQUIRED)

# qemu-user reverses the environment of the program it starts; a small
# program for the build machine puts it back (see qemu-env-order.cpp).
if(NOT TAVRO_QEMU_ENV_ORDER AND DEFINED ENV{TAVRO_QEMU_ENV_ORDER})
  set(TAVRO_QEMU_ENV_ORDER $ENV{TAVRO_QEMU_ENV_ORDER})
endif()
if(NOT TAVRO_QEMU_ENV_ORDER)
  set(TAVRO_QEMU_ENV_ORDER ${CMAKE_BINARY_DIR}/tavro-qemu-arm)
endif()
set(TAVRO_QEMU_ENV_ORDER ${TAVRO_QEMU_ENV_ORDER} CACHE FILEPATH "Starts qemu-arm with the environment in its order")
set(ENV{TAVRO_QEMU_ENV_ORDER} ${TAVRO_QEMU_ENV_ORDER})
set(qemu_env_order_source ${CMAKE_CURRENT_LIST_DIR}/qemu-env-order.cpp)
if(NOT EXISTS ${TAVRO_QEMU_ENV_ORDER} OR ${qemu_env_order_source} IS_NEWER_THAN ${TAVRO_QEMU_ENV_ORDER})
  execute_process(
    COMMAND c++ -std=c++17 -O2 -Wall -Wextra -Werror -o ${TAVRO_QEMU_ENV_ORDER} ${qemu_env_order_source}
    RESULT_VARIABLE built)
  if(NOT built EQUAL 0)
    message(FATAL_ERROR "could not build ${TAVRO_QEMU_ENV_ORDER} with the build machine's c++")
  endif()
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${TAVRO_QEMU_ENV_ORDER} ${TAVRO_QEMU_ARM} -L ${TAVRO_ARM_SYSROOT})
