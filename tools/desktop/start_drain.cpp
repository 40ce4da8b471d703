#include "button_events.h"
#include "input/gp2x_buttons.h"

// Set when the last event handed out was a press of Start.
static bool start_pressed = false;

int start_ends_drain()
{
    if (!start_pressed)
        return 0;
    start_pressed = false;
    return 1;
}

int hand_out(const SDL_Event *event)
{
    start_pressed = event->type == SDL_JOYBUTTONDOWN && event->jbutton.button == GP2X_BUTTON_START;
    return 1;
}
