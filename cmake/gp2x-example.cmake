# Example toolchain file for a build that runs on the console itself. It
# is not tried by the tests (no console toolchain is packaged for Debian):
# copy it, point it at your toolchain, and check the result on the device.
#
#   cmake -S . -B build/gp2x -DCMAKE_TOOLCHAIN_FILE=cmake/gp2x-example.cmake \
#         -DGP2X_PREFIX=/opt/open2x/bin/arm-open2x-linux- \
#         -DGP2X_SYSROOT=/opt/open2x/arm-open2x-linux \
#         -DCMAKE_BUILD_TYPE=Release -DTAVRO_TESTS=OFF
#   cmake --build build/gp2x
#   cmake --install build/gp2x --strip --prefix /media/sd/tavro
#
# The toolchain must compile C++17 (GCC 7 or newer) and produce code for
# the ARM920T with the ABI and C library that the console's kernel runs;
# its sysroot must hold SDL 1.2, SDL_ttf and FreeType built for it, with
# their pkg-config files.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

# try_compile projects read this file again without the cache: the
# settings go on through the environment.
foreach(var GP2X_PREFIX GP2X_SYSROOT GP2X_PKG_CONFIG_LIBDIR GP2X_STATIC)
  if(NOT DEFINED ${var} AND DEFINED ENV{${var}})
    set(${var} $ENV{${var}})
  endif()
endforeach()
if(NOT GP2X_PREFIX)
  set(GP2X_PREFIX arm-open2x-linux-)
endif()
if(NOT GP2X_PKG_CONFIG_LIBDIR AND GP2X_SYSROOT)
  set(GP2X_PKG_CONFIG_LIBDIR "${GP2X_SYSROOT}/usr/lib/pkgconfig")
endif()
if(NOT DEFINED GP2X_STATIC)
  set(GP2X_STATIC ON)
endif()
set(GP2X_PREFIX "${GP2X_PREFIX}" CACHE STRING "Toolchain prefix, such as arm-open2x-linux-")
set(GP2X_SYSROOT "${GP2X_SYSROOT}" CACHE PATH "Toolchain's sysroot with SDL, SDL_ttf and FreeType")
set(GP2X_PKG_CONFIG_LIBDIR "${GP2X_PKG_CONFIG_LIBDIR}" CACHE STRING "Where the sysroot keeps its .pc files")
# Static linking is advised: the program then needs nothing from the
# firmware's libraries, whose versions vary between firmware releases.
set(GP2X_STATIC "${GP2X_STATIC}" CACHE BOOL "Link tavro.gpe statically")
foreach(var GP2X_PREFIX GP2X_SYSROOT GP2X_PKG_CONFIG_LIBDIR GP2X_STATIC)
  set(ENV{${var}} "${${var}}")
endforeach()

set(CMAKE_C_COMPILER ${GP2X_PREFIX}gcc)
set(CMAKE_CXX_COMPILER ${GP2X_PREFIX}g++)
if(GP2X_SYSROOT)
  set(CMAKE_SYSROOT ${GP2X_SYSROOT})
  set(ENV{PKG_CONFIG_SYSROOT_DIR} ${GP2X_SYSROOT})
  set(ENV{PKG_CONFIG_LIBDIR} ${GP2X_PKG_CONFIG_LIBDIR})
  unset(ENV{PKG_CONFIG_PATH})
endif()

# The console's CPU is an ARM920T (ARMv4T, no VFP).
set(CMAKE_C_FLAGS_INIT "-march=armv4t -mtune=arm920t")
set(CMAKE_CXX_FLAGS_INIT "-march=armv4t -mtune=arm920t")

# pkg-config --static adds the libraries that SDL itself links.
if(GP2X_STATIC)
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
  set(PKG_CONFIG_ARGN --static)
  set(CMAKE_PROJECT_INCLUDE ${CMAKE_CURRENT_LIST_DIR}/gp2x-static-libs.cmake)
endif()

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
