#include "joystick_input.h"

int poll_input(BrowserState *state, DirListing *listing, const LaunchRules *rules)
{
    int result = 0;
    SDL_Event event;
    while (next_event(&event)) {
        if (event.type == SDL_JOYBUTTONDOWN || event.type == SDL_JOYBUTTONUP) {
            state->button = event.jbutton.button;
            set_button_flag(state, event.type);
        }
        // Every event runs a step, so held buttons act again on any event.
        result = navigate(state, listing, rules);
    }
    return result;
}
