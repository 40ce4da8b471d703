# tavro-check's rooms, a library each, named after its folder. Lower rooms
# come first; none includes a room above it:
#   text    how names, tokens and lists are written, and FAT's case folding
#   report  findings, the report's parts and the exit status
#   card    mounts, the console's FAT names and the card's view
#   write   tavro.conf replaced so that no fault loses it (its system
#           calls through write/io_calls.h, chosen by the program)
#   rules   tavro.conf read a second time and every rule judged; its
#           reading of the text alone (rules_text: the tokens classified
#           once, for the check and the fixer, and the words both tell
#           them in) is a library of its own, all the fixer takes of it
#   start   the start files as files: tavro.conf, Vera.ttf, leftovers
#   walk    the walk over TREE
#   fix     tavro.conf's sure remedies and their diff: pure functions
#   cli     the command line and the places it names
# The two runs (check_card, fix_card) and main stand above them all.
# tests/fuzz takes the lists from here where tools/check is not built.
set(tavro_check_dir ${CMAKE_CURRENT_LIST_DIR})
set(tavro_check_rooms text report card write rules start walk fix cli)
set(tavro_check_text ascii_lower.cpp exec_line.cpp listed.cpp shortened.cpp shown.cpp)
set(tavro_check_report json_lines.cpp json_string.cpp report.cpp)
set(tavro_check_card card_view.cpp console_name.cpp entry_facts.cpp find_mount.cpp find_starts.cpp mount_kind.cpp read_mount_line.cpp
    stat_case_blind.cpp volume_label.cpp)
set(tavro_check_write back_up_rules.cpp leftover_temporary.cpp lock_folder.cpp read_back.cpp refusal_of.cpp
    replace_lines.cpp replace_rules_file.cpp whole_files.cpp write_new_file.cpp)
set(tavro_check_rules_text decode_rules_bytes.cpp judge_rule.cpp rules_reading.cpp rules_wording.cpp)
set(tavro_check_rules check_absolute.cpp check_card_paths.cpp check_relative.cpp check_rules.cpp check_slash.cpp check_use.cpp
    launcher_kind.cpp rules_text_findings.cpp scan_rules_text.cpp sure_case_changes.cpp text_fix.cpp)
set(tavro_check_start capture_stdout.cpp draw_apart.cpp font_file.cpp font_ink.cpp leftovers.cpp read_regular_file.cpp
    read_rules.cpp rules_read_limit.cpp start_file_names.cpp)
set(tavro_check_walk finish_pending_lines.cpp kind_lines.cpp listing_indexes.cpp match_name.cpp
    other_systems.cpp record_case_spellings.cpp record_matches.cpp record_name_end.cpp record_relative_use.cpp odd_kind.cpp
    read_folder.cpp typeless_entries.cpp visit_file.cpp visit_folder.cpp walk_findings.cpp walk_tree.cpp)
set(tavro_check_fix fix_rules_text.cpp fix_wording.cpp fixed_text.cpp keep_what_starts.cpp mend_pairs.cpp program_rule.cpp
    tell_encoding.cpp
    tell_unfixed.cpp tell_words.cpp unified_diff.cpp)
set(tavro_check_cli choose_start.cpp parse_arguments.cpp resolve_places.cpp usage.cpp)
foreach(room ${tavro_check_rooms})
  list(TRANSFORM tavro_check_${room} PREPEND ${tavro_check_dir}/${room}/)
endforeach()
list(TRANSFORM tavro_check_rules_text PREPEND ${tavro_check_dir}/rules/)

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
    COMMAND ${TAVRO_AWK} -f ${tavro_check_dir}/text/escaped_ranges.awk ${TAVRO_UNICODE_DATA} > ${escaped_ranges}
    DEPENDS ${tavro_check_dir}/text/escaped_ranges.awk ${TAVRO_UNICODE_DATA}
    COMMENT "Generating the escaped code points from UnicodeData.txt")
  target_sources(${target} PRIVATE ${escaped_ranges})
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}_ranges)
endfunction()

# The room's library, once per build, with the rooms it uses.
function(tavro_check_room room)
  if(TARGET tavro_check_${room})
    return()
  endif()
  add_library(tavro_check_${room} STATIC ${tavro_check_${room}})
  target_include_directories(tavro_check_${room} PUBLIC ${tavro_check_dir})
  target_link_libraries(tavro_check_${room} PUBLIC tavro_core ${ARGN} PRIVATE tavro_warnings)
  if(room STREQUAL text)
    tavro_escaped_ranges(tavro_check_text)
  endif()
endfunction()

# text, the rules' reading of the text and fix alone: all the fixer and
# its tests need.
function(tavro_check_fix_rooms)
  tavro_check_room(text)
  tavro_check_room(rules_text PRIVATE tavro_check_text)
  tavro_check_room(fix tavro_check_rules_text PRIVATE tavro_check_text)
endfunction()
