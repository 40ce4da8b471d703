# tavro.conf's remedies and their diff (tools/check/fix_rules.h), with the
# text functions their lines are written with. tavro-check links them as
# the library tavro_check_fix; tests/fuzz makes the same library where
# tools/check is not built (cross builds), and the fuzz target compiles
# the sources into itself.
set(TAVRO_CHECK_FIX_SOURCES
  decode_rules_bytes.cpp
  drop_comments_and_separators.cpp
  fix_rules_text.cpp
  fix_tokens.cpp
  fix_wording.cpp
  fixed_text.cpp
  mend_pairs.cpp
  read_pairs.cpp
  rules_diff.cpp
  tell_unfixed.cpp
  unified_diff.cpp
  ascii_lower.cpp
  shortened.cpp
  shown.cpp
)
list(TRANSFORM TAVRO_CHECK_FIX_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
set(tavro_check_dir ${CMAKE_CURRENT_LIST_DIR})

# The code points shown() prints as \u{XXXX}, from Debian's unicode-data,
# generated among TARGET's build files.
set(TAVRO_UNICODE_DATA /usr/share/unicode/UnicodeData.txt CACHE FILEPATH "UnicodeData.txt (Debian: unicode-data)")
function(tavro_escaped_ranges target)
  if(NOT EXISTS ${TAVRO_UNICODE_DATA})
    message(FATAL_ERROR "tavro-check needs ${TAVRO_UNICODE_DATA} (apt-get install unicode-data), or TAVRO_TOOLS=OFF")
  endif()
  find_program(TAVRO_AWK awk REQUIRED)
  set(escaped_ranges ${CMAKE_CURRENT_BINARY_DIR}/${target}_ranges/escaped_ranges.inc)
  add_custom_command(OUTPUT ${escaped_ranges}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/${target}_ranges
    COMMAND ${TAVRO_AWK} -f ${tavro_check_dir}/escaped_ranges.awk ${TAVRO_UNICODE_DATA} > ${escaped_ranges}
    DEPENDS ${tavro_check_dir}/escaped_ranges.awk ${TAVRO_UNICODE_DATA}
    COMMENT "Generating the escaped code points from UnicodeData.txt")
  target_sources(${target} PRIVATE ${escaped_ranges})
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}_ranges)
endfunction()

# The library, once per build, in the first folder that asks for it.
function(tavro_check_fix_library)
  if(TARGET tavro_check_fix)
    return()
  endif()
  add_library(tavro_check_fix STATIC ${TAVRO_CHECK_FIX_SOURCES})
  tavro_escaped_ranges(tavro_check_fix)
  target_include_directories(tavro_check_fix PUBLIC ${tavro_check_dir})
  target_link_libraries(tavro_check_fix PUBLIC tavro_core PRIVATE tavro_warnings)
endfunction()
