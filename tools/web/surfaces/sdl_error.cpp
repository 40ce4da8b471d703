// SDL's error text: emscripten's SDL_SetError does nothing, and its
// SDL_GetError always says "unknown SDL-emscripten error", which would
// lose what tools/ttf and tavro print ("Could not load 'Vera.ttf'. Error:
// Couldn't load font file").
#include "web_surfaces.h"

#include <cstdarg>
#include <cstdio>

static char error_text[1024];

void SDL_SetError(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    vsnprintf(error_text, sizeof error_text, format, args);
    va_end(args);
}

SDL_ErrorText *SDL_GetError(void)
{
    return error_text;
}
