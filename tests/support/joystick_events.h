// Joystick 0 button events as SDL delivers them on the console.
#pragma once

#include <SDL.h>

// A press (SDL_JOYBUTTONDOWN) or release (SDL_JOYBUTTONUP) of `button` on
// joystick 0, every other byte zero. `button` is an int so that edge
// cases can name numbers no GP2X button has.
SDL_Event joy_button_event(Uint8 type, int button);
SDL_Event joy_press(int button);
SDL_Event joy_release(int button);
