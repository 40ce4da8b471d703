// The SDL event drain, the joystick button table and one navigation step.
#pragma once

#include "../app/browser_state.h"
#include "../launch/launch_rules.h"
#include "../listing/dir_listing.h"
#include "gp2x_buttons.h"

// The next pending event, or 0 when there is none; never waits on the
// console. One file for each build defines it: src/input/next_event.cpp
// for the device, tools/desktop/next_event.cpp for tavro-desktop.
int next_event(SDL_Event *event);
// Takes every pending event through next_event; 1 when the last step
// asked to leave.
int poll_input(BrowserState *state, DirListing *listing, const LaunchRules *rules);
// Sets or clears the flag that state->button names. Always 0.
int set_button_flag(BrowserState *state, int event_type);
// One step over the held flags; 1 when quit is held.
int navigate(BrowserState *state, DirListing *listing, const LaunchRules *rules);
