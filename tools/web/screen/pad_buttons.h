// A browser's gamepad as the GP2X's buttons: the Gamepad API's standard
// layout numbers its buttons unlike the console (its d-pad down is 13,
// the GP2X's 4). One table, read by next_event and shown by the page.
#pragma once

struct PadBinding {
    int pad;              // the standard layout's button number
    int button;           // the GP2X's joystick 0 button number
    const char *name;     // the pad's button
    const char *control;  // the GP2X control it stands for
};

extern const PadBinding PAD_TABLE[];
extern const int PAD_TABLE_SIZE;

// The GP2X button a pad button stands for, or -1 for none.
int pad_to_gp2x(int pad);
