# PkgConfig::SDL for the page's build: emcc brings SDL's headers and its
# events and joysticks (in JavaScript); the surfaces and the error text
# come from tools/web/surfaces and SDL_ttf's functions from tools/ttf, on
# FreeType built for wasm32. Included from the top-level CMakeLists.txt
# with TAVRO_WEB.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "TAVRO_WEB builds with emscripten: configure with emcmake (scripts/web)")
endif()
set(TAVRO_FREETYPE_PREFIX "" CACHE PATH "FreeType built for wasm32 (scripts/web builds it into build/web-freetype)")
find_library(TAVRO_FREETYPE_LIBRARY freetype PATHS ${TAVRO_FREETYPE_PREFIX}/lib
             NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
add_library(PkgConfig::SDL INTERFACE IMPORTED)
set_target_properties(PkgConfig::SDL PROPERTIES INTERFACE_LINK_LIBRARIES "tavro_ttf_layer;tavro_web_surfaces")
