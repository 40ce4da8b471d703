# PkgConfig::SDL for the page's build: emcc brings SDL's headers itself,
# and SDL_ttf's functions come from ttf_on_freetype.cpp (tools/web).
# Included from the top-level CMakeLists.txt with TAVRO_WEB.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "TAVRO_WEB builds with emscripten: configure with emcmake (scripts/web)")
endif()
add_library(PkgConfig::SDL INTERFACE IMPORTED)
set_target_properties(PkgConfig::SDL PROPERTIES
  INTERFACE_COMPILE_OPTIONS "-include;${CMAKE_CURRENT_LIST_DIR}/no_page_size_macro.h"
  INTERFACE_LINK_LIBRARIES tavro_ttf_on_freetype)
