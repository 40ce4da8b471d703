// The keyboard as the GP2X's joystick buttons, between SDL's queue and
// the browser.
#pragma once

#include <SDL.h>

// A key of the key table becomes its button's press or release, SDL's
// quit request a press of Start; any other event is left as it is.
void keyboard_to_button(SDL_Event *event);
