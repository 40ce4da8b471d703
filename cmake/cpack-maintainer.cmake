# Read by cpack before it makes a package (CPACK_PROJECT_CONFIG_FILE):
# tavro-pc is made only with a maintainer whose address can be written to.
if(CPACK_GENERATOR STREQUAL "DEB"
   AND NOT CPACK_PACKAGE_CONTACT MATCHES "^[^<>@]*[^<>@ ] <[^<>@ ]+@[^<>@ ]+\\.[^<>@ .]+>$")
  message(FATAL_ERROR "tavro-pc needs a maintainer as \"Name <address>\", not \"${CPACK_PACKAGE_CONTACT}\": "
                      "configure with -DTAVRO_MAINTAINER=\"Name <address>\"")
endif()
