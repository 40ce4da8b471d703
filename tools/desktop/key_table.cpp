#include "key_table.h"

const KeyBinding KEY_TABLE[] = {
    /* key              button        name            control        does */
    {SDLK_UP,           0,            "Up",           "stick up",    "move the arrow up"},
    {SDLK_DOWN,         4,            "Down",         "stick down",  "move the arrow down"},
    {SDLK_PAGEUP,       15,           "Page Up",      "Y",           "page up by fifteen entries"},
    {SDLK_PAGEDOWN,     14,           "Page Down",    "X",           "page down by fifteen entries"},
    {SDLK_BACKSPACE,    10,           "Backspace",    "L",           "activate the second entry, normally \"..\""},
    {SDLK_RETURN,       11,           "Enter",        "R",           "enter the directory or start the file"},
    {SDLK_KP_ENTER,     11,           "keypad Enter", "R",           "the same"},
    {SDLK_SPACE,        18,           "Space",        "stick press", "the same"},
    {SDLK_ESCAPE,       BUTTON_START, "Escape",       "Start",       "leave tavro"},
};
const int KEY_TABLE_SIZE = sizeof KEY_TABLE / sizeof KEY_TABLE[0];

const KeyBinding *find_binding(SDLKey key)
{
    for (int i = 0; i < KEY_TABLE_SIZE; i++)
        if (KEY_TABLE[i].key == key)
            return &KEY_TABLE[i];
    return NULL;
}

void print_key_table(FILE *out)
{
    fprintf(out, "  %-13s %-7s %-12s %s\n", "key", "button", "GP2X", "does");
    for (int i = 0; i < KEY_TABLE_SIZE; i++) {
        const KeyBinding &b = KEY_TABLE[i];
        fprintf(out, "  %-13s %-7d %-12s %s\n", b.name, b.button, b.control, b.does);
    }
}
