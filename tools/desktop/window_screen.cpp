// tavro-desktop's display, linked in place of the device's
// src/screen/device_screen.cpp: a window with a title and the mouse
// cursor, showing the browser's 320x240 screen --scale times larger.
#include "desktop_options.h"
#include "screen/screen_drawing.h"

#include <cstring>

// The window itself; at scale 1 the browser draws straight into it.
static SDL_Surface *window = nullptr;

int set_mouse_cursor()
{
    return SDL_ShowCursor(SDL_ENABLE);
}

// A 320x240 surface in the window's own pixel format, so that scaling
// copies pixels and converts nothing.
static SDL_Surface *screen_like(const SDL_Surface *like)
{
    const SDL_PixelFormat *f = like->format;
    SDL_Surface *s = SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_WIDTH, SCREEN_HEIGHT, f->BitsPerPixel,
                                          f->Rmask, f->Gmask, f->Bmask, f->Amask);
    if (s != nullptr && f->palette != nullptr)
        SDL_SetPalette(s, SDL_LOGPAL, f->palette->colors, 0, f->palette->ncolors);
    return s;
}

SDL_Surface *open_screen()
{
    int n = desktop_options.scale;
    SDL_WM_SetCaption(desktop_options.title, desktop_options.title);
    window = SDL_SetVideoMode(SCREEN_WIDTH * n, SCREEN_HEIGHT * n, 8, SDL_ANYFORMAT);
    if (window == nullptr || n == 1)
        return window;
    SDL_Surface *screen = screen_like(window);
    if (screen == nullptr)
        return nullptr;
    SDL_FillRect(screen, nullptr, 0);
    return screen;
}

// Each pixel of from becomes an n x n block of to.
static void scale_up(SDL_Surface *from, SDL_Surface *to, int n)
{
    const int bytes = from->format->BytesPerPixel;
    const size_t row_bytes = static_cast<size_t>(from->w) * n * bytes;
    SDL_LockSurface(from);
    SDL_LockSurface(to);
    for (int y = 0; y < from->h; y++) {
        const Uint8 *src = static_cast<const Uint8 *>(from->pixels) + y * from->pitch;
        Uint8 *dst = static_cast<Uint8 *>(to->pixels) + y * n * to->pitch;
        Uint8 *out = dst;
        for (int x = 0; x < from->w; x++, src += bytes)
            for (int k = 0; k < n; k++, out += bytes)
                memcpy(out, src, bytes);
        for (int r = 1; r < n; r++)
            memcpy(dst + r * to->pitch, dst, row_bytes);
    }
    SDL_UnlockSurface(to);
    SDL_UnlockSurface(from);
}

int show_screen(SDL_Surface *screen)
{
    if (screen != window && window != nullptr)
        scale_up(screen, window, desktop_options.scale);
    return SDL_Flip(window != nullptr ? window : screen);
}
