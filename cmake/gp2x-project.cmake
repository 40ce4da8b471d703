# Included at the end of project(tavro) by cmake/gp2x-example.cmake: after
# the platform files, and never in CMake's own check projects.

# Static links: libraries resolve to their .a archives rather than to the
# shared objects next to them, and GP2X_STATIC_EXTRA_LIBS ends every link,
# after SDL's libraries; each -lNAME found in the sysroot is given by its
# path, so no -L is needed for it.
if(GP2X_STATIC)
  set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
  separate_arguments(gp2x_extra_words UNIX_COMMAND "${GP2X_STATIC_EXTRA_LIBS}")
  set(gp2x_extra_libs "")
  foreach(word IN LISTS gp2x_extra_words)
    if(word MATCHES "^-l(.+)$")
      set(name ${CMAKE_MATCH_1})
      find_library(GP2X_STATIC_LIB_${name} ${name})
      if(GP2X_STATIC_LIB_${name})
        set(word ${GP2X_STATIC_LIB_${name}})
      endif()
    endif()
    list(APPEND gp2x_extra_libs ${word})
  endforeach()
  list(JOIN gp2x_extra_libs " " gp2x_extra_libs)
  string(STRIP "${CMAKE_CXX_STANDARD_LIBRARIES} ${gp2x_extra_libs}" CMAKE_CXX_STANDARD_LIBRARIES)
endif()

# Once SDL is found: its headers and libraries must come from
# GP2X_SYSROOT. A .pc file or sdl-config that names /usr/... without
# GP2X_PASS_SYSROOT would otherwise build against the build machine's SDL.
function(gp2x_check_sdl_paths)
  if(NOT GP2X_SYSROOT OR NOT TARGET PkgConfig::SDL)
    return()
  endif()
  get_target_property(includes PkgConfig::SDL INTERFACE_INCLUDE_DIRECTORIES)
  get_target_property(libraries PkgConfig::SDL INTERFACE_LINK_LIBRARIES)
  get_target_property(link_dirs PkgConfig::SDL INTERFACE_LINK_DIRECTORIES)
  foreach(path IN LISTS includes libraries link_dirs)
    if(IS_ABSOLUTE "${path}")
      string(FIND "${path}" "${GP2X_SYSROOT}/" at)
      if(NOT at EQUAL 0)
        message(FATAL_ERROR "SDL's ${path} is not in GP2X_SYSROOT (${GP2X_SYSROOT}): the build would use "
                            "the build machine's. For a sysroot whose .pc files or sdl-config name /usr, "
                            "set GP2X_PASS_SYSROOT=ON.")
      endif()
    endif()
  endforeach()
endfunction()
cmake_language(DEFER CALL gp2x_check_sdl_paths)
