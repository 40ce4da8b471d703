/*
 * Ties PC keys to the GP2X's button numbers in a constant table. keyboard_to_button looks up each
 * key press and release through find_binding, and print_key_table prints the same rows, so a
 * changed row changes both the behaviour and the help.
 */
#include "key_table.h"

// The order is that of the help text, and "the same" refers to the row above, so those rows must
// stay below the Enter row.
const KeyBinding KEY_TABLE[] = {
    /* key              button               name            control        does */
    {SDLK_UP,           GP2X_BUTTON_UP,       "Up",           "stick up",    "move the arrow up"},
    {SDLK_DOWN,         GP2X_BUTTON_DOWN,     "Down",         "stick down",  "move the arrow down"},
    {SDLK_PAGEUP,       GP2X_BUTTON_Y,        "Page Up",      "Y",           "page up by fifteen entries"},
    {SDLK_PAGEDOWN,     GP2X_BUTTON_X,        "Page Down",    "X",           "page down by fifteen entries"},
    {SDLK_BACKSPACE,    GP2X_BUTTON_L,        "Backspace",    "L",           "activate the second entry, normally \"..\""},
    {SDLK_RETURN,       GP2X_BUTTON_R,        "Enter",        "R",           "enter the directory or start the file"},
    {SDLK_KP_ENTER,     GP2X_BUTTON_R,        "keypad Enter", "R",           "the same"},
    {SDLK_SPACE,        GP2X_BUTTON_CLICK,    "Space",        "stick press", "the same"},
    {SDLK_ESCAPE,       GP2X_BUTTON_START,    "Escape",       "Start",       "leave tavro"},
};
// Counted from the rows, so a new row needs no other change.
const int KEY_TABLE_SIZE = sizeof KEY_TABLE / sizeof KEY_TABLE[0];

const KeyBinding *find_binding(SDLKey key)
{
    // The first match wins: a key listed twice would act by its first row only.
    for (int i = 0; i < KEY_TABLE_SIZE; i++)
        if (KEY_TABLE[i].key == key)
            return &KEY_TABLE[i];
    return NULL;
}

void print_key_table(FILE *out)
{
    // The widths match those of the rows below; 13 leaves one space after "keypad Enter", the
    // longest key name.
    fprintf(out, "  %-13s %-7s %-12s %s\n", "key", "button", "GP2X", "does");
    for (int i = 0; i < KEY_TABLE_SIZE; i++) {
        const KeyBinding &b = KEY_TABLE[i];
        fprintf(out, "  %-13s %-7d %-12s %s\n", b.name, b.button, b.control, b.does);
    }
}
