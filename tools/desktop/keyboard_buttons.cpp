// Stands between SDL's event queue and the browser's poll_input: the
// program is linked with -Wl,--wrap=SDL_PollEvent, so the browser's own
// calls arrive here.
#include "keyboard_buttons.h"
#include "key_table.h"

#include <cstring>

extern "C" int __real_SDL_PollEvent(SDL_Event *event);

// The console's loop polls without pause; on a PC that would hold a
// core at 100 %.
static const Uint32 IDLE_WAIT_MS = 10;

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
        make_button_event(event, SDL_JOYBUTTONDOWN, BUTTON_START);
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

// Set when the last event handed out was a press of Start: the drain
// then ends there, so that poll_input returns the 1 of that step. A key
// tapped within one drain would otherwise be released before its step
// counted, and the 10 ms wait makes such drains common.
static bool start_pressed = false;

extern "C" int __wrap_SDL_PollEvent(SDL_Event *event)
{
    if (event == NULL)
        return __real_SDL_PollEvent(NULL);
    if (start_pressed) {
        start_pressed = false;
        return 0;
    }
    if (!__real_SDL_PollEvent(event)) {
        SDL_Delay(IDLE_WAIT_MS);
        return 0;
    }
    keyboard_to_button(event);
    start_pressed = event->type == SDL_JOYBUTTONDOWN && event->jbutton.button == BUTTON_START;
    return 1;
}
