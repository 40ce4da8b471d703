#include "joystick_input.h"

// What each GP2X button number does; nullptr for none.
static int BrowserState::*const BUTTONS[LAST_MAPPED_BUTTON + 1] = {
    /* 0  stick up    */ &BrowserState::up,
    /* 1              */ nullptr,
    /* 2              */ nullptr,
    /* 3              */ nullptr,
    /* 4  stick down  */ &BrowserState::down,
    /* 5              */ nullptr,
    /* 6              */ nullptr,
    /* 7              */ nullptr,
    /* 8  Start       */ &BrowserState::quit,
    /* 9              */ nullptr,
    /* 10 L           */ &BrowserState::parent,
    /* 11 R           */ &BrowserState::activate,
    /* 12             */ nullptr,
    /* 13             */ nullptr,
    /* 14 X           */ &BrowserState::page_down,
    /* 15 Y           */ &BrowserState::page_up,
    /* 16             */ nullptr,
    /* 17             */ nullptr,
    /* 18 stick press */ &BrowserState::activate,
};

int set_button_flag(BrowserState *state, int event_type)
{
    int value = event_type == SDL_JOYBUTTONDOWN ? 1 : 0;
    if (state->button < 0 || state->button > LAST_MAPPED_BUTTON)
        return 0;
    int BrowserState::*flag = BUTTONS[state->button];
    if (flag != nullptr)
        state->*flag = value;
    return 0;
}
