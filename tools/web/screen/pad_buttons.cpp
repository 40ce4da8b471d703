#include "pad_buttons.h"
#include "input/gp2x_buttons.h"

// The face buttons by their place: the GP2X has A on the left, B on the
// right, Y on top and X below, as the standard layout's 2, 1, 3 and 0 sit.
// The triggers are the volume buttons, which sit on the GP2X's top edge
// beside L and R; tavro does nothing with them.
const PadBinding PAD_TABLE[] = {
    /* pad  button               name                 control */
    {12, GP2X_BUTTON_UP,      "d-pad up",          "stick up"},
    {13, GP2X_BUTTON_DOWN,    "d-pad down",        "stick down"},
    {14, GP2X_BUTTON_LEFT,    "d-pad left",        "stick left"},
    {15, GP2X_BUTTON_RIGHT,   "d-pad right",       "stick right"},
    {2,  GP2X_BUTTON_A,       "left face button",  "A"},
    {1,  GP2X_BUTTON_B,       "right face button", "B"},
    {0,  GP2X_BUTTON_X,       "lower face button", "X"},
    {3,  GP2X_BUTTON_Y,       "upper face button", "Y"},
    {4,  GP2X_BUTTON_L,       "left shoulder",     "L"},
    {5,  GP2X_BUTTON_R,       "right shoulder",    "R"},
    {6,  GP2X_BUTTON_VOLDOWN, "left trigger",      "volume down"},
    {7,  GP2X_BUTTON_VOLUP,   "right trigger",     "volume up"},
    {8,  GP2X_BUTTON_SELECT,  "Select (Back)",     "Select"},
    {9,  GP2X_BUTTON_START,   "Start",             "Start"},
    {10, GP2X_BUTTON_CLICK,   "left stick press",  "stick press"},
};
const int PAD_TABLE_SIZE = sizeof PAD_TABLE / sizeof PAD_TABLE[0];

int pad_to_gp2x(int pad)
{
    for (int i = 0; i < PAD_TABLE_SIZE; i++)
        if (PAD_TABLE[i].pad == pad)
            return PAD_TABLE[i].button;
    return -1;
}
