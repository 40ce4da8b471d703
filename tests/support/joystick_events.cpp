/*
 * Builds joystick button events by hand, zeroed first so that no field is left unset.
 */
#include "joystick_events.h"

#include <cstring>

SDL_Event joy_button_event(Uint8 type, int button)
{
    SDL_Event event;
    memset(&event, 0, sizeof event);
    event.jbutton.type = type;
    event.jbutton.which = 0;
    // Keeps the low eight bits: button 256 becomes 0, and -1 becomes 255.
    event.jbutton.button = static_cast<Uint8>(button);
    event.jbutton.state = type == SDL_JOYBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    return event;
}

SDL_Event joy_press(int button)
{
    return joy_button_event(SDL_JOYBUTTONDOWN, button);
}

SDL_Event joy_release(int button)
{
    return joy_button_event(SDL_JOYBUTTONUP, button);
}
