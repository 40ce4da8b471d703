// Put before every source of the page's build: emscripten's C library
// (musl) defines PAGE_SIZE in <limits.h>, which would turn the browser's
// own PAGE_SIZE constant into a syntax error. Its include guard keeps
// later includes from defining it again. C++98 and C++17 alike.
#include <limits.h>
#undef PAGE_SIZE
