#include "button_events.h"

#include <cstring>

// SDL 1.2 keeps an event's type in a byte; emscripten's SDL, which the
// web page builds this with, in 32 bits (SDL_JOYBUTTONDOWN is 0x603).
using EventType = decltype(SDL_Event().type);

void make_button_event(SDL_Event *event, int pressed, int button)
{
    SDL_Event made;
    memset(&made, 0, sizeof made);
    made.jbutton.type = static_cast<EventType>(pressed ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP);
    made.jbutton.which = 0;
    made.jbutton.button = static_cast<Uint8>(button);
    made.jbutton.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    *event = made;
}
