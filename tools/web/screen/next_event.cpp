// The page's events for the browser's poll_input, linked in place of the
// device's src/input/next_event.cpp. Emscripten's SDL brings the keys (on
// the canvas, while it has the focus) and the Gamepad API as joysticks;
// tavro gets only the GP2X's buttons out of them, as joystick 0: a key
// through tavro-desktop's key table, a pad button through PAD_TABLE.
// When nothing is waiting the screen goes to the page and the program
// sleeps 10 ms, which gives the browser its turn (ASYNCIFY), so the tab
// neither spins nor stops answering.
#include "input/joystick_input.h"
#include "button_events.h"
#include "keyboard_buttons.h"
#include "pad_buttons.h"
#include "page_hooks.h"

#include <emscripten.h>

namespace {

const int IDLE_WAIT_MS = 10;

// The keys held now. A browser repeats a held key's keydown; SDL 1.2 on
// the desktop, with key repeat off as tavro leaves it, gives one press.
const int MOST_HELD = 16;
SDL_Keycode held[MOST_HELD];
int held_count = 0;

// 1 when the event is a keydown of a key already held; keeps the count.
int repeats_held_key(const SDL_Event *event)
{
    SDL_Keycode key = event->key.keysym.sym;
    for (int i = 0; i < held_count; i++) {
        if (held[i] != key)
            continue;
        if (event->type == SDL_KEYDOWN)
            return 1;
        held[i] = held[--held_count];
        return 0;
    }
    if (event->type == SDL_KEYDOWN && held_count < MOST_HELD)
        held[held_count++] = key;
    return 0;
}

// The event as a GP2X button's press or release: 1 when it is one, 0
// when tavro is not to see it (other keys, the pad's sticks, focus).
int as_button(SDL_Event *event)
{
    switch (event->type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (repeats_held_key(event))
            return 0;
        keyboard_to_button(event);
        return event->type == SDL_JOYBUTTONDOWN || event->type == SDL_JOYBUTTONUP;
    case SDL_QUIT:
        keyboard_to_button(event);
        return 1;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP: {
        int button = pad_to_gp2x(event->jbutton.button);
        if (button < 0)
            return 0;
        make_button_event(event, event->type == SDL_JOYBUTTONDOWN, button);
        return 1;
    }
    default:
        return 0;
    }
}

// The device opens joystick 0 once, at start, before a pad is known to
// the page (a browser shows a pad only once a button is pressed on it).
void open_pad_that_appeared()
{
    int index = page_pad_appeared();
    if (index >= 0 && !SDL_JoystickOpened(index))
        SDL_JoystickOpen(index);
}

}  // namespace

// As in tavro-desktop, the drain ends after a press of Start.
int next_event(SDL_Event *event)
{
    if (start_ends_drain())
        return 0;
    if (page_stop_asked()) {
        make_button_event(event, 1, GP2X_BUTTON_START);
        return hand_out(event);
    }
    open_pad_that_appeared();
    while (SDL_PollEvent(event)) {
        if (as_button(event))
            return hand_out(event);
    }
    present_screen();
    emscripten_sleep(IDLE_WAIT_MS);
    return 0;
}
