// The GP2X's controls as SDL joystick 0 numbers them. The console's own
// names; only the buttons in set_button_flag's table act.
#pragma once

enum Gp2xButton {
    GP2X_BUTTON_UP = 0,
    GP2X_BUTTON_UPLEFT = 1,
    GP2X_BUTTON_LEFT = 2,
    GP2X_BUTTON_DOWNLEFT = 3,
    GP2X_BUTTON_DOWN = 4,
    GP2X_BUTTON_DOWNRIGHT = 5,
    GP2X_BUTTON_RIGHT = 6,
    GP2X_BUTTON_UPRIGHT = 7,
    GP2X_BUTTON_START = 8,
    GP2X_BUTTON_SELECT = 9,
    GP2X_BUTTON_L = 10,
    GP2X_BUTTON_R = 11,
    GP2X_BUTTON_A = 12,
    GP2X_BUTTON_B = 13,
    GP2X_BUTTON_X = 14,
    GP2X_BUTTON_Y = 15,
    GP2X_BUTTON_VOLUP = 16,
    GP2X_BUTTON_VOLDOWN = 17,
    // Pressing the stick in.
    GP2X_BUTTON_CLICK = 18,
    GP2X_BUTTON_COUNT = 19
};
