#include "keyboard_buttons.h"
#include "key_table.h"

#include <cstring>

// SDL 1.2 keeps an event's type in a byte; emscripten's SDL, which the
// web page builds this with, in 32 bits (SDL_JOYBUTTONDOWN is 0x603).
using EventType = decltype(SDL_Event().type);

static void make_button_event(SDL_Event *event, EventType type, int button)
{
    SDL_Event made;
    memset(&made, 0, sizeof made);
    made.jbutton.type = type;
    made.jbutton.which = 0;
    made.jbutton.button = static_cast<Uint8>(button);
    made.jbutton.state = type == SDL_JOYBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    *event = made;
}

void keyboard_to_button(SDL_Event *event)
{
    if (event->type == SDL_QUIT) {
        // A press with no release: Start stays held, as a quit request
        // has nothing to release.
        make_button_event(event, SDL_JOYBUTTONDOWN, GP2X_BUTTON_START);
        return;
    }
    if (event->type != SDL_KEYDOWN && event->type != SDL_KEYUP)
        return;
    const KeyBinding *binding = find_binding(event->key.keysym.sym);
    if (binding == NULL)
        return;
    make_button_event(event, event->type == SDL_KEYDOWN ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP,
                      binding->button);
}
