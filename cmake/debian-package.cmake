# The install component "pc" and the Debian package tavro-pc that
# cpack -G DEB makes of it alone: the PC tools, their gzipped man pages,
# tavro-check's web page in /usr/share/tavro, and in
# /usr/share/doc/tavro-pc the copyright file (made from LICENSE) and the
# changelog in Debian's format (made from CHANGELOG.md). Included from
# the top CMakeLists.txt once tavro-desktop and tavro-check exist.
include(GNUInstallDirs)

# Who answers for the package. Debian's own DEBFULLNAME and DEBEMAIL
# come first, then git's user, then the author of the checkout's last
# commit; a package without one is refused rather than given a made-up
# address.
function(tavro_default_maintainer out)
  if(DEFINED ENV{DEBEMAIL} AND NOT "$ENV{DEBEMAIL}" STREQUAL "")
    if("$ENV{DEBEMAIL}" MATCHES "<")
      set(${out} "$ENV{DEBEMAIL}" PARENT_SCOPE)
    elseif(DEFINED ENV{DEBFULLNAME})
      set(${out} "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>" PARENT_SCOPE)
    endif()
    return()
  endif()
  find_package(Git QUIET)
  if(NOT GIT_FOUND)
    return()
  endif()
  execute_process(COMMAND ${GIT_EXECUTABLE} config user.name WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE name OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  execute_process(COMMAND ${GIT_EXECUTABLE} config user.email WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE email OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(name AND email)
    set(${out} "${name} <${email}>" PARENT_SCOPE)
    return()
  endif()
  execute_process(COMMAND ${GIT_EXECUTABLE} log -1 "--format=%an <%ae>" WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE author OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
  if(NOT failed AND author MATCHES "^[^<]+ <[^@>]+@[^>]+>$")
    set(${out} "${author}" PARENT_SCOPE)
  endif()
endfunction()
if(NOT DEFINED TAVRO_MAINTAINER)
  tavro_default_maintainer(maintainer)
  set(TAVRO_MAINTAINER "${maintainer}" CACHE STRING
      "The package's maintainer, as \"Name <address>\"; by default from DEBFULLNAME and DEBEMAIL, or git")
endif()
if(TAVRO_MAINTAINER STREQUAL "")
  message(STATUS "No maintainer for the tavro-pc package: cpack refuses to make it until "
                 "-DTAVRO_MAINTAINER=\"Name <address>\" is given (or DEBFULLNAME and DEBEMAIL are set)")
endif()

install(TARGETS tavro-desktop tavro-check RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        COMPONENT pc EXCLUDE_FROM_ALL)

# tavro-check's web page, for a computer without the package: a host
# build cannot make it (emscripten does, scripts/web), so it is taken
# built. cpack makes no package without it unless TAVRO_PC_WITHOUT_PAGE
# says that one is wanted so.
set(TAVRO_WEB_PAGE "" CACHE FILEPATH
    "tavro-check's web page as scripts/web builds it (build/web/tavro-check.html), for the pc component")
option(TAVRO_PC_WITHOUT_PAGE "Make the pc component and the tavro-pc package without the web page" OFF)
if(NOT TAVRO_WEB_PAGE STREQUAL "")
  if(NOT EXISTS ${TAVRO_WEB_PAGE})
    message(FATAL_ERROR "TAVRO_WEB_PAGE names no file: ${TAVRO_WEB_PAGE} (scripts/web builds it)")
  endif()
  install(FILES ${TAVRO_WEB_PAGE} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/tavro RENAME tavro-check.html
          COMPONENT pc EXCLUDE_FROM_ALL)
  # lintian takes any .html for documentation; this one is not.
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/tavro-pc.lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
          RENAME tavro-pc COMPONENT pc EXCLUDE_FROM_ALL)
endif()
set(CPACK_TAVRO_WEB_PAGE "${TAVRO_WEB_PAGE}")
set(CPACK_TAVRO_PC_WITHOUT_PAGE "${TAVRO_PC_WITHOUT_PAGE}")

# Made at build time in the build folder, gzipped with -9n: no name and
# no time stamp in the files, so that the same sources give the same
# package.
find_program(TAVRO_GZIP gzip REQUIRED)
set(pc_docs ${PROJECT_BINARY_DIR}/pc-docs)
file(MAKE_DIRECTORY ${pc_docs})
set(pc_doc_files)
foreach(page tavro-desktop.1 tavro-check.1)
  add_custom_command(OUTPUT ${pc_docs}/${page}.gz
    COMMAND ${TAVRO_GZIP} -9n -c ${PROJECT_SOURCE_DIR}/docs/man/${page} > ${pc_docs}/${page}.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/${page}
    COMMENT "Compressing the man page ${page}")
  list(APPEND pc_doc_files ${pc_docs}/${page}.gz)
endforeach()
find_program(TAVRO_AWK awk REQUIRED)
set(changelog_script -f ${PROJECT_SOURCE_DIR}/cmake/debian-changelog.awk ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
set(changelog_depends ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/cmake/debian-changelog.awk)
if(TAVRO_MAINTAINER STREQUAL "")
  # No changelog without a maintainer to sign it; CHANGELOG.md is still
  # read, so that a wrong one fails this build too.
  set(changelog ${pc_docs}/changelog.checked)
  add_custom_command(OUTPUT ${changelog}
    COMMAND ${TAVRO_AWK} -v version=${PROJECT_VERSION} -v check=1 ${changelog_script} > /dev/null
    COMMAND ${CMAKE_COMMAND} -E touch ${changelog}
    DEPENDS ${changelog_depends}
    COMMENT "Checking CHANGELOG.md against the project's version"
    VERBATIM)
else()
  # The changelog names the version and the maintainer: rewritten only
  # when either changes, so that a new one makes the changelog again.
  file(CONFIGURE OUTPUT ${pc_docs}/changelog.inputs CONTENT "${PROJECT_VERSION}\n${TAVRO_MAINTAINER}\n")
  set(changelog ${pc_docs}/changelog.gz)
  add_custom_command(OUTPUT ${changelog}
    COMMAND ${TAVRO_AWK} -v version=${PROJECT_VERSION} -v maintainer=${TAVRO_MAINTAINER} ${changelog_script}
            > ${pc_docs}/changelog
    COMMAND ${TAVRO_GZIP} -9nf ${pc_docs}/changelog
    DEPENDS ${changelog_depends} ${pc_docs}/changelog.inputs
    COMMENT "Making the Debian changelog from CHANGELOG.md"
    VERBATIM)
  install(FILES ${changelog} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/tavro-pc COMPONENT pc EXCLUDE_FROM_ALL)
endif()
add_custom_command(OUTPUT ${pc_docs}/copyright
  COMMAND ${TAVRO_AWK} -f ${PROJECT_SOURCE_DIR}/cmake/debian-copyright.awk ${PROJECT_SOURCE_DIR}/LICENSE
          > ${pc_docs}/copyright
  DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/cmake/debian-copyright.awk
  COMMENT "Making the Debian copyright file from LICENSE"
  VERBATIM)
# In every build, so that a wrong CHANGELOG.md fails at once and cpack
# finds the files made.
add_custom_target(tavro_pc_docs ALL DEPENDS ${pc_doc_files} ${changelog} ${pc_docs}/copyright)

install(FILES ${pc_doc_files} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT pc EXCLUDE_FROM_ALL)
install(FILES ${pc_docs}/copyright DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/tavro-pc COMPONENT pc EXCLUDE_FROM_ALL)

set(CPACK_PACKAGE_NAME tavro)
set(CPACK_PACKAGE_VENDOR "the tavro authors")
set(CPACK_PACKAGE_CONTACT "${TAVRO_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "PC tools for tavro, the GP2X file browser and launcher")
# One line a line of the control file's description, an empty one
# between paragraphs.
string(CONCAT CPACK_COMPONENT_PC_DESCRIPTION
  "tavro is a full-screen file browser and program launcher for the GP2X\n"
  "handheld game console. This package holds its tools for a PC.\n"
  "\n"
  "tavro-desktop runs the console's browser, unchanged, in a window, with\n"
  "the keyboard standing for the console's buttons, so that a card can be\n"
  "tried before it is copied.\n"
  "\n"
  "tavro-check shows what tavro will do with a card: the command that each\n"
  "file starts, and what the rules file gets silently wrong.\n")
set(CPACK_COMPONENTS_ALL pc)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The libraries from dpkg-shlibdeps (SDL 1.2 and SDL_ttf for tavro-desktop,
# FreeType for tavro-check, the C++ runtime);
# the font, which tavro-desktop's error names, by hand.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PC_PACKAGE_DEPENDS "ttf-bitstream-vera")
# Stripped programs; their debug information goes to tavro-pc-dbgsym.
set(CPACK_DEBIAN_PC_DEBUGINFO_PACKAGE ON)
# Refuses to package without a maintainer, with the reason.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack-maintainer.cmake)
include(CPack)
