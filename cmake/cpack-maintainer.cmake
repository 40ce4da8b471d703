# Read by cpack before it makes a package (CPACK_PROJECT_CONFIG_FILE):
# tavro-pc is made only with a maintainer whose address can be written
# to, and with the web page unless the build said it is wanted without.
if(CPACK_GENERATOR STREQUAL "DEB"
   AND NOT CPACK_PACKAGE_CONTACT MATCHES "^[^<>@]*[^<>@ ] <[^<>@ ]+@[^<>@ ]+\\.[^<>@ .]+>$")
  message(FATAL_ERROR "tavro-pc needs a maintainer as \"Name <address>\", not \"${CPACK_PACKAGE_CONTACT}\": "
                      "configure with -DTAVRO_MAINTAINER=\"Name <address>\"")
endif()
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_TAVRO_WEB_PAGE STREQUAL "" AND NOT CPACK_TAVRO_PC_WITHOUT_PAGE)
  message(FATAL_ERROR "tavro-pc holds tavro-check's web page: build it with scripts/web and configure with "
                      "-DTAVRO_WEB_PAGE=build/web/tavro-check.html, or with -DTAVRO_PC_WITHOUT_PAGE=ON for a package "
                      "without it")
endif()
