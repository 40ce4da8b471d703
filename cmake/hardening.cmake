# Hardening for the programs built for this machine: the PC tools, and
# the host builds of the device program and the tests, which share
# tavro_core with them. A cross build (the console's GCC 4.x, the armel
# stand-in) keeps its own flags: those compilers lack most of these.
# Included before any target, so that every target gets the flags.
option(TAVRO_HARDEN "Build the programs for this machine hardened (PIE, RELRO, fortify, stack and CET protection)" ON)
if(NOT TAVRO_HARDEN OR CMAKE_CROSSCOMPILING)
  return()
endif()

include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_compile_options(-fstack-protector-strong -fstack-clash-protection -fcf-protection)
add_link_options(LINKER:-z,relro LINKER:-z,now)

# _FORTIFY_SOURCE needs optimisation (glibc warns without it, and our
# warnings are errors), so Debug builds go without. The sanitizers
# replace the same checks with their own, and see less behind it.
if(NOT TAVRO_SANITIZE AND NOT TAVRO_FUZZ)
  add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
endif()
