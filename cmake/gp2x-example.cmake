# Toolchain file for a build that runs on the console itself, with an
# old-ABI GCC 4.x such as Open2x's (arm-open2x-linux-) or devkitGP2X's.
# The paths below stand for wherever your toolchain is installed:
#
#   cmake -S . -B build/gp2x -DCMAKE_TOOLCHAIN_FILE=cmake/gp2x-example.cmake \
#         -DGP2X_PREFIX=/opt/open2x/bin/arm-open2x-linux- \
#         -DGP2X_SYSROOT=/opt/open2x \
#         -DCMAKE_BUILD_TYPE=Release
#   cmake --build build/gp2x
#   cmake --install build/gp2x --strip --prefix /media/sd/tavro
#
# Settings (cache variables, or the same names in the environment):
#   GP2X_PREFIX   the compiler's name without gcc/g++; default
#                 arm-open2x-linux-, found on PATH.
#   GP2X_SYSROOT  where the console's SDL, SDL_ttf and FreeType are
#                 installed (a prefix holding include/ and lib/, or
#                 usr/include and usr/lib). pkg-config files, sdl-config and
#                 libraries are looked for there only, never on the build
#                 machine, and configuring stops when SDL's headers or
#                 libraries turn out to lie elsewhere.
#   GP2X_PASS_SYSROOT  OFF (the default): the compiler finds its own C
#                 library, as Open2x's and devkitGP2X's do, and GP2X_SYSROOT
#                 only says where the libraries are; their pkg-config files
#                 and sdl-config print real paths. GCC 4.0 has no --sysroot.
#                 ON: GP2X_SYSROOT is a whole sysroot, handed to the
#                 compiler as --sysroot (GCC 4.1 or newer), and the paths
#                 that pkg-config and sdl-config print are taken inside it.
#   GP2X_PKG_CONFIG_LIBDIR  where the .pc files are; default
#                 GP2X_SYSROOT/lib/pkgconfig and GP2X_SYSROOT/usr/lib/pkgconfig.
#   GP2X_STATIC   ON (the default): link tavro.gpe statically, so it needs
#                 none of the firmware's libraries, whose versions vary
#                 between firmware releases.
#   GP2X_STATIC_EXTRA_LIBS  ends a static link; default "-lfreetype -lz".
#
# Where SDL comes from: pkg-config (sdl and SDL_ttf, with --static for a
# static link) when the sysroot has both .pc files; otherwise sdl-config
# from the sysroot (--static-libs for a static link) with -lSDL_ttf in
# front, and -lfreetype -lz after it for a static link; otherwise the list
# "-lSDL_ttf -lfreetype -lz -lSDL -lpthread -lm -ldl" (static) or
# "-lSDL_ttf -lSDL -lpthread" (cmake/sdl-without-pkg-config.cmake says how
# to change them). A static link always ends with GP2X_STATIC_EXTRA_LIBS:
# SDL_ttf's archive needs FreeType, FreeType's needs zlib, and neither
# SDL_ttf.pc nor sdl-config says so. An SDL built for the console (its
# framebuffer and joystick device only) typically needs just pthread, libm
# and libdl besides; a desktop distribution's SDL also pulls in X11, sound
# servers and more, whose static archives a static link would need too.
#
# The compiler: the device program (tavro_core, tavro) is C++98 and builds
# with -std=c++98 -pedantic-errors -Wall -Wextra -Werror, flags that GCC
# 3.4 and newer know; CMake 3.25 gives -std=c++98 for any GCC from 3.4 on.
# The tests and PC tools need C++17 and are left out here (TAVRO_TESTS is
# OFF, PC tools are never built in a cross build).
#
# Tried here (scripts/test-arm, scripts/lib/gp2x.sh) with Debian's armel
# GCC 12 standing in for a console toolchain: linked with GP2X_STATIC=OFF
# against Debian's armel SDL; and linked fully static (the default)
# against zlib, FreeType, SDL and SDL_ttf built as ARMv4T archives into a
# plain prefix (scripts/lib/static-sdl.sh), with SDL from the .pc files,
# from sdl-config and from the fixed list, and run under qemu-arm. Not
# tried with a console toolchain, nor on the console.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

# try_compile projects read this file again without the cache: the
# settings go on through the environment.
set(gp2x_settings GP2X_PREFIX GP2X_SYSROOT GP2X_PASS_SYSROOT GP2X_PKG_CONFIG_LIBDIR
    GP2X_STATIC GP2X_STATIC_EXTRA_LIBS)
foreach(var IN LISTS gp2x_settings)
  if(NOT DEFINED ${var} AND DEFINED ENV{${var}})
    set(${var} "$ENV{${var}}")
  endif()
endforeach()
if(NOT GP2X_PREFIX)
  set(GP2X_PREFIX arm-open2x-linux-)
endif()
if(NOT DEFINED GP2X_PASS_SYSROOT)
  set(GP2X_PASS_SYSROOT OFF)
endif()
if(NOT GP2X_PKG_CONFIG_LIBDIR AND GP2X_SYSROOT)
  set(GP2X_PKG_CONFIG_LIBDIR "${GP2X_SYSROOT}/lib/pkgconfig:${GP2X_SYSROOT}/usr/lib/pkgconfig")
endif()
if(NOT DEFINED GP2X_STATIC)
  set(GP2X_STATIC ON)
endif()
if(NOT DEFINED GP2X_STATIC_EXTRA_LIBS)
  set(GP2X_STATIC_EXTRA_LIBS "-lfreetype -lz")
endif()
set(GP2X_PREFIX "${GP2X_PREFIX}" CACHE STRING "Toolchain prefix, such as arm-open2x-linux-")
set(GP2X_SYSROOT "${GP2X_SYSROOT}" CACHE PATH "Where the console's SDL, SDL_ttf and FreeType are installed")
set(GP2X_PASS_SYSROOT "${GP2X_PASS_SYSROOT}" CACHE BOOL "Hand GP2X_SYSROOT to the compiler as --sysroot")
set(GP2X_PKG_CONFIG_LIBDIR "${GP2X_PKG_CONFIG_LIBDIR}" CACHE STRING "Where the sysroot keeps its .pc files")
set(GP2X_STATIC "${GP2X_STATIC}" CACHE BOOL "Link tavro.gpe statically")
set(GP2X_STATIC_EXTRA_LIBS "${GP2X_STATIC_EXTRA_LIBS}" CACHE STRING "Ends a static link: what SDL_ttf's archive needs")
foreach(var IN LISTS gp2x_settings)
  set(ENV{${var}} "${${var}}")
endforeach()

set(CMAKE_C_COMPILER ${GP2X_PREFIX}gcc)
set(CMAKE_CXX_COMPILER ${GP2X_PREFIX}g++)

# Libraries, headers, .pc files and sdl-config from the sysroot only.
if(GP2X_SYSROOT)
  set(CMAKE_FIND_ROOT_PATH ${GP2X_SYSROOT})
  if(GP2X_PASS_SYSROOT)
    set(CMAKE_SYSROOT ${GP2X_SYSROOT})
    set(ENV{PKG_CONFIG_SYSROOT_DIR} ${GP2X_SYSROOT})
  else()
    unset(ENV{PKG_CONFIG_SYSROOT_DIR})
  endif()
endif()
if(GP2X_PKG_CONFIG_LIBDIR)
  set(ENV{PKG_CONFIG_LIBDIR} ${GP2X_PKG_CONFIG_LIBDIR})
  unset(ENV{PKG_CONFIG_PATH})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The console's CPU is an ARM920T: ARMv4T, no VFP, code in ARM mode.
set(CMAKE_C_FLAGS_INIT "-march=armv4t -mtune=arm920t -marm")
set(CMAKE_CXX_FLAGS_INIT "-march=armv4t -mtune=arm920t -marm")

# The tests are C++17, which no console compiler knows.
set(TAVRO_TESTS OFF CACHE BOOL "Build the test suite")

if(GP2X_STATIC)
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
  # For pkg-config, and for sdl-config when there are no .pc files.
  set(PKG_CONFIG_ARGN --static)
  set(TAVRO_SDL_STATIC ON)
endif()
# Static archives, and a check that SDL comes from GP2X_SYSROOT.
set(CMAKE_PROJECT_tavro_INCLUDE ${CMAKE_CURRENT_LIST_DIR}/gp2x-project.cmake)
