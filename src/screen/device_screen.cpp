#include "screen_drawing.h"

// The console's display: the video mode is the screen. Linked beside
// tavro_core, not put into it: tavro-desktop links
// tools/desktop/window_screen.cpp in its place.

int set_mouse_cursor()
{
    return SDL_ShowCursor(SDL_DISABLE);
}

SDL_Surface *open_screen()
{
    return SDL_SetVideoMode(SCREEN_WIDTH, SCREEN_HEIGHT, 8, SDL_ANYFORMAT);
}

int show_screen(SDL_Surface *screen)
{
    return SDL_Flip(screen);
}
