/*
 * Starts SDL before the cursor, joystick and screen calls that depend on it; a failed start or
 * screen is printed and gives null.
 */
#include "screen_drawing.h"

#include <cstdio>

SDL_Surface *open_display()
{
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) < 0) {
        printf("Could not initialize SDL. Error: %s\n", SDL_GetError());
        return NULL;
    }
    set_mouse_cursor();
    // No joystick 0 only means that no buttons will arrive.
    SDL_JoystickOpen(0);
    SDL_Surface *screen = open_screen();
    if (screen == NULL) {
        printf("Could not create window. Error: %s\n", SDL_GetError());
        return NULL;
    }
    return screen;
}
