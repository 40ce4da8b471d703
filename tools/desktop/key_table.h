// The keys that stand for the GP2X buttons on a PC: one table, read by
// the translation and printed by --help.
#pragma once

#include "input/gp2x_buttons.h"

#include <SDL.h>
#include <cstdio>

struct KeyBinding {
    SDLKey key;
    int button;           // joystick 0 button number, as on the console
    const char *name;     // the key, as --help names it
    const char *control;  // the GP2X control behind the button
    const char *does;
};

extern const KeyBinding KEY_TABLE[];
extern const int KEY_TABLE_SIZE;

// The binding of a key, or NULL when the key stands for no button.
const KeyBinding *find_binding(SDLKey key);
// The table as --help shows it, one key a line.
void print_key_table(FILE *out);
