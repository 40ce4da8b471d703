# The rules reader's libFuzzer target, in a build of its own made with
# clang (scripts/fuzz): the reader's sources, and tavro-check's second
# reading of the rules file, its fixer and its JSON string writer, are
# compiled into it with coverage, ASan and UBSan, with the support files
# the checks need (no GoogleTest here), and nlohmann's JSON reader.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "TAVRO_FUZZ needs clang (-DCMAKE_CXX_COMPILER=clang++), not ${CMAKE_CXX_COMPILER_ID}")
endif()
set(fuzz_dir ${CMAKE_CURRENT_LIST_DIR})
list(TRANSFORM TAVRO_RULES_READER PREPEND ${CMAKE_SOURCE_DIR}/ OUTPUT_VARIABLE rules_reader)
include(${CMAKE_SOURCE_DIR}/tools/check/rooms.cmake)
add_executable(fuzz_rules
  ${fuzz_dir}/fuzz_rules.cpp
  ${fuzz_dir}/rules_check.cpp
  ${fuzz_dir}/fix_check.cpp
  ${fuzz_dir}/json_check.cpp
  ${fuzz_dir}/../support/caught_stdout.cpp
  ${fuzz_dir}/../support/json_bytes.cpp
  ${CMAKE_SOURCE_DIR}/tools/check/report/json_string.cpp
  ${rules_reader}
  ${tavro_check_rules_text}
  ${tavro_check_text}
  ${tavro_check_fix}
  ${CMAKE_SOURCE_DIR}/src/screen/is_valid_utf8.cpp)
tavro_escaped_ranges(fuzz_rules)
target_include_directories(fuzz_rules PRIVATE ${CMAKE_SOURCE_DIR}/src ${fuzz_dir}/../support
                           ${CMAKE_SOURCE_DIR}/tools/check)
find_package(nlohmann_json 3 REQUIRED)
target_link_libraries(fuzz_rules PRIVATE PkgConfig::SDL nlohmann_json::nlohmann_json tavro_warnings)
target_compile_options(fuzz_rules PRIVATE -g -O1 -fsanitize=fuzzer,address,undefined
                       -fno-sanitize-recover=all -fno-omit-frame-pointer)
target_link_options(fuzz_rules PRIVATE -fsanitize=fuzzer,address,undefined)
