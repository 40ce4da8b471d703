# Makes PkgConfig::SDL, the target the build links SDL and SDL_ttf
# through, where pkg-config cannot give them: console toolchains such as
# Open2x ship sdl-config, but often no sdl.pc and no SDL_ttf.pc at all.
# Included from the top-level CMakeLists.txt only then.
#
#   TAVRO_SDL_CONFIG        the sdl-config to ask; looked for in the sysroot
#                           (never the build machine's in a cross build).
#                           OFF skips it and uses the list below.
#   TAVRO_SDL_TTF_LIBS      what goes before SDL's own libraries:
#                           -lSDL_ttf; static links add FreeType and zlib,
#                           which SDL_ttf's archive needs and no
#                           sdl-config names.
#   TAVRO_SDL_FALLBACK_LIBS SDL's libraries when there is no sdl-config.
#
# TAVRO_SDL_STATIC (set by cmake/gp2x-example.cmake) asks for the
# libraries of a static link: sdl-config --static-libs.
#
# With CMAKE_SYSROOT set, paths that sdl-config prints get the sysroot in
# front, as pkg-config's PKG_CONFIG_SYSROOT_DIR does for .pc files.

if(TAVRO_SDL_STATIC)
  set(tavro_ttf_default -lSDL_ttf -lfreetype -lz)
  set(tavro_sdl_default -lSDL -lpthread -lm -ldl)
else()
  set(tavro_ttf_default -lSDL_ttf)
  set(tavro_sdl_default -lSDL -lpthread)
endif()
set(TAVRO_SDL_TTF_LIBS "${tavro_ttf_default}" CACHE STRING "SDL_ttf and what it needs, linked before SDL")
set(TAVRO_SDL_FALLBACK_LIBS "${tavro_sdl_default}" CACHE STRING "SDL's libraries where there is no sdl-config")

set(tavro_sdl_roots ${CMAKE_SYSROOT} ${CMAKE_FIND_ROOT_PATH})
if(CMAKE_CROSSCOMPILING)
  set(tavro_sdl_dirs "")
  foreach(root IN LISTS tavro_sdl_roots)
    list(APPEND tavro_sdl_dirs ${root}/usr/bin ${root}/bin)
  endforeach()
  find_program(TAVRO_SDL_CONFIG NAMES sdl-config PATHS ${tavro_sdl_dirs}
               NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
else()
  find_program(TAVRO_SDL_CONFIG NAMES sdl-config)
endif()

# Splits compiler or linker words into include or library directories
# and the rest; paths get the sysroot in front.
function(tavro_sdl_split words dir_flag dirs_var rest_var)
  set(dirs "")
  set(rest "")
  separate_arguments(words UNIX_COMMAND "${words}")
  foreach(word IN LISTS words)
    if(word MATCHES "^${dir_flag}(.+)$")
      set(dir ${CMAKE_MATCH_1})
      string(FIND "${dir}/" "${CMAKE_SYSROOT}/" in_sysroot)
      if(CMAKE_SYSROOT AND NOT in_sysroot EQUAL 0)
        set(dir ${CMAKE_SYSROOT}${dir})
      endif()
      list(APPEND dirs ${dir})
    else()
      list(APPEND rest ${word})
    endif()
  endforeach()
  set(${dirs_var} "${dirs}" PARENT_SCOPE)
  set(${rest_var} "${rest}" PARENT_SCOPE)
endfunction()

function(tavro_sdl_ask what out_var)
  execute_process(COMMAND ${TAVRO_SDL_CONFIG} ${what}
                  OUTPUT_VARIABLE out RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(failed)
    message(FATAL_ERROR "${TAVRO_SDL_CONFIG} ${what} failed")
  endif()
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()

set(tavro_sdl_includes "")
set(tavro_sdl_cflags "")
set(tavro_sdl_link_dirs "")
set(tavro_sdl_libs "")
if(TAVRO_SDL_CONFIG)
  tavro_sdl_ask(--cflags cflags)
  if(TAVRO_SDL_STATIC)
    tavro_sdl_ask(--static-libs libs)
  else()
    tavro_sdl_ask(--libs libs)
  endif()
  tavro_sdl_split("${cflags}" "-I" tavro_sdl_includes tavro_sdl_cflags)
  tavro_sdl_split("${libs}" "-L" tavro_sdl_link_dirs tavro_sdl_libs)
  message(STATUS "SDL from ${TAVRO_SDL_CONFIG} (no pkg-config files for sdl and SDL_ttf)")
else()
  find_path(TAVRO_SDL_INCLUDE_DIR SDL.h PATH_SUFFIXES SDL include/SDL)
  find_library(TAVRO_SDL_LIBRARY SDL)
  if(NOT TAVRO_SDL_INCLUDE_DIR OR NOT TAVRO_SDL_LIBRARY)
    message(FATAL_ERROR "SDL 1.2 not found: no pkg-config files, no sdl-config, and no SDL.h "
                        "and libSDL in the search paths (${tavro_sdl_roots})")
  endif()
  get_filename_component(tavro_sdl_lib_dir ${TAVRO_SDL_LIBRARY} DIRECTORY)
  set(tavro_sdl_includes ${TAVRO_SDL_INCLUDE_DIR})
  set(tavro_sdl_cflags -D_GNU_SOURCE=1 -D_REENTRANT)
  set(tavro_sdl_link_dirs ${tavro_sdl_lib_dir})
  set(tavro_sdl_libs ${TAVRO_SDL_FALLBACK_LIBS})
  list(JOIN TAVRO_SDL_TTF_LIBS " " shown_ttf)
  list(JOIN tavro_sdl_libs " " shown)
  message(STATUS "SDL from ${TAVRO_SDL_INCLUDE_DIR} and ${tavro_sdl_lib_dir}: ${shown_ttf} ${shown}")
endif()

add_library(PkgConfig::SDL INTERFACE IMPORTED)
set_target_properties(PkgConfig::SDL PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${tavro_sdl_includes}"
  INTERFACE_COMPILE_OPTIONS "${tavro_sdl_cflags}"
  INTERFACE_LINK_DIRECTORIES "${tavro_sdl_link_dirs}"
  INTERFACE_LINK_LIBRARIES "${TAVRO_SDL_TTF_LIBS};${tavro_sdl_libs}")
