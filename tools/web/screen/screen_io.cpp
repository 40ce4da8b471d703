// The page's display, linked in place of the device's
// src/screen/device_screen.cpp: the 320x240 screen is a 32-bit surface in
// memory, in the format tavro-desktop's window has on a 24-bit X display,
// and the page draws it on its canvas, whole-pixel scaled, once tavro has
// drawn all it draws for an event (tavro shows the screen after every
// name; the canvas gets the frame it ends on).
#include "page_hooks.h"
#include "screen/screen_drawing.h"

static SDL_Surface *screen = nullptr;
static bool unshown = false;

// The page's own mouse pointer stays as it is.
int set_mouse_cursor()
{
    return SDL_ENABLE;
}

SDL_Surface *open_screen()
{
    screen = SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_WIDTH, SCREEN_HEIGHT, 32, 0x00FF0000, 0x0000FF00,
                                  0x000000FF, 0);
    return screen;
}

int show_screen(SDL_Surface *shown)
{
    screen = shown;
    unshown = true;
    return 0;
}

void present_screen()
{
    if (!unshown || screen == nullptr)
        return;
    unshown = false;
    page_show_frame(screen->pixels, screen->pitch, screen->w, screen->h);
}
