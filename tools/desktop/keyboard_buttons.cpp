#include "keyboard_buttons.h"
#include "key_table.h"

#include <cstring>

static void make_button_event(SDL_Event *event, Uint8 type, int button)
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
