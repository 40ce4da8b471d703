#include "joystick_input.h"

// The console takes its events straight from SDL's queue. This file is
// linked beside tavro_core, not put into it: tavro-desktop links
// tools/desktop/next_event.cpp in its place.
int next_event(SDL_Event *event)
{
    return SDL_PollEvent(event);
}
