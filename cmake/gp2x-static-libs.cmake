# Included at the end of project() by cmake/gp2x-example.cmake for static
# builds: after the platform files, so that libraries resolve to their .a
# archives rather than to the shared objects next to them.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
