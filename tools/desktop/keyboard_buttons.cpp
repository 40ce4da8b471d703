#include "keyboard_buttons.h"
#include "button_events.h"
#include "key_table.h"

void keyboard_to_button(SDL_Event *event)
{
    if (event->type == SDL_QUIT) {
        // A press with no release: Start stays held, as a quit request
        // has nothing to release.
        make_button_event(event, 1, GP2X_BUTTON_START);
        return;
    }
    if (event->type != SDL_KEYDOWN && event->type != SDL_KEYUP)
        return;
    const KeyBinding *binding = find_binding(event->key.keysym.sym);
    if (binding == NULL)
        return;
    make_button_event(event, event->type == SDL_KEYDOWN, binding->button);
}
