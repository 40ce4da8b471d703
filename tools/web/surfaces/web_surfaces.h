// SDL 1.2's software surfaces, for the page. Emscripten's own SDL keeps a
// surface as a canvas: it draws an 8-bit surface at 32 bits with the
// pitch of the screen, ignores the colour key and blits with canvas
// drawImage, so the console's frames cannot come out of it. These are
// the calls tavro and tools/ttf make, on plain memory, as SDL 1.2 does
// them: surfaces of 8 bits (a 256-colour palette) and of 32 bits (masks),
// SDL_MapRGB, SDL_FillRect, SDL_SetColorKey and SDL_UpperBlit with their
// clipping, and SDL's error text. Events and joysticks stay emscripten's.
// tavro-check links them on a PC too, with tools/ttf, so that it opens
// and draws with the font without loading SDL: there they build on SDL
// 1.2's own headers.
//
// Files:
//   sdl_error.cpp       SDL_SetError, SDL_GetError
//   surface_memory.cpp  SDL_CreateRGBSurface, SDL_FreeSurface, locking
//   palette_colours.cpp SDL_SetColors, SDL_SetPalette, SDL_MapRGB, a pixel's colour
//   fill_rect.cpp       SDL_FillRect
//   blit_surface.cpp    SDL_SetColorKey, SDL_UpperBlit
#pragma once

#include <SDL.h>

// Emscripten's headers are SDL 1.3's: what a call only reads is const,
// a colour key's flag an int, and formats and palettes count their
// users. SDL 1.2's are not so.
#if SDL_VERSION_ATLEAST(1, 3, 0)
typedef const SDL_Rect SDL_RectIn;
typedef const SDL_Color SDL_ColorIn;
typedef const char SDL_ErrorText;
typedef int SDL_KeyFlag;
#define TAVRO_SDL_COUNTS_FORMATS 1
#else
typedef SDL_Rect SDL_RectIn;
typedef SDL_Color SDL_ColorIn;
typedef char SDL_ErrorText;
typedef Uint32 SDL_KeyFlag;
#define TAVRO_SDL_COUNTS_FORMATS 0
#endif

// Emscripten's headers leave SDL's blit map undefined: here it holds
// what SDL 1.2 keeps in the pixel format, the colour key.
struct SDL_BlitMap {
    int keyed;
    Uint32 colour_key;
};

// The pixel at (x, y), and its colour in the surface's format.
Uint32 read_pixel(const SDL_Surface *surface, int x, int y);
void write_pixel(SDL_Surface *surface, int x, int y, Uint32 pixel);
SDL_Color pixel_colour(const SDL_PixelFormat *format, Uint32 pixel);
