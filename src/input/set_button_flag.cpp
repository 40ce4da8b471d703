#include "joystick_input.h"

// What each GP2X button number does; NULL for none.
static int BrowserState::*const BUTTONS[LAST_MAPPED_BUTTON + 1] = {
    /* 0  stick up    */ &BrowserState::up,
    /* 1              */ NULL,
    /* 2              */ NULL,
    /* 3              */ NULL,
    /* 4  stick down  */ &BrowserState::down,
    /* 5              */ NULL,
    /* 6              */ NULL,
    /* 7              */ NULL,
    /* 8  Start       */ &BrowserState::quit,
    /* 9              */ NULL,
    /* 10 L           */ &BrowserState::parent,
    /* 11 R           */ &BrowserState::activate,
    /* 12             */ NULL,
    /* 13             */ NULL,
    /* 14 X           */ &BrowserState::page_down,
    /* 15 Y           */ &BrowserState::page_up,
    /* 16             */ NULL,
    /* 17             */ NULL,
    /* 18 stick press */ &BrowserState::activate,
};

int set_button_flag(BrowserState *state, int event_type)
{
    int value = event_type == SDL_JOYBUTTONDOWN ? 1 : 0;
    if (state->button < 0 || state->button > LAST_MAPPED_BUTTON)
        return 0;
    int BrowserState::*flag = BUTTONS[state->button];
    if (flag != NULL)
        state->*flag = value;
    return 0;
}
