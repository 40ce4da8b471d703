/*
 * Bumps flip_count, then passes the call on to SDL's own SDL_Flip.
 */
#include "flip_counter.h"

#include <SDL.h>

int flip_count = 0;

extern "C" int __real_SDL_Flip(SDL_Surface *screen);

extern "C" int __wrap_SDL_Flip(SDL_Surface *screen)
{
    flip_count++;
    return __real_SDL_Flip(screen);
}
