#include "joystick_input.h"

struct ButtonFlag {
    int button;
    int BrowserState::*flag;
};

// The buttons that act and the flag each holds; every other button
// number, 0 to 255, changes nothing. R and the stick press share one.
static const ButtonFlag BUTTON_FLAGS[] = {
    {GP2X_BUTTON_UP, &BrowserState::up},
    {GP2X_BUTTON_DOWN, &BrowserState::down},
    {GP2X_BUTTON_START, &BrowserState::quit},
    {GP2X_BUTTON_L, &BrowserState::parent},
    {GP2X_BUTTON_R, &BrowserState::activate},
    {GP2X_BUTTON_X, &BrowserState::page_down},
    {GP2X_BUTTON_Y, &BrowserState::page_up},
    {GP2X_BUTTON_CLICK, &BrowserState::activate},
};
static const int BUTTON_FLAG_COUNT = sizeof BUTTON_FLAGS / sizeof BUTTON_FLAGS[0];

int set_button_flag(BrowserState *state, int event_type)
{
    int value = event_type == SDL_JOYBUTTONDOWN ? 1 : 0;
    for (int i = 0; i < BUTTON_FLAG_COUNT; i++)
        if (BUTTON_FLAGS[i].button == state->button)
            state->*BUTTON_FLAGS[i].flag = value;
    return 0;
}
