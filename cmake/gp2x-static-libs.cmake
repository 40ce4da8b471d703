# Included at the end of project() by cmake/gp2x-example.cmake for static
# builds: after the platform files, so that libraries resolve to their .a
# archives rather than to the shared objects next to them.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)

# GP2X_STATIC_EXTRA_LIBS ends every link, after SDL's libraries; each -lNAME
# found in the sysroot is given by its path, so no -L is needed for it.
# Not in CMake's own check projects: they link before anything is found.
if(PROJECT_NAME STREQUAL "CMAKE_TRY_COMPILE")
  return()
endif()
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
