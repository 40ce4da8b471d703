// The GP2X's joystick button events that next_event hands to poll_input,
// made and drained the same way by tavro-desktop's next_event and the web
// page's (tools/web/screen/next_event.cpp).
#pragma once

#include <SDL.h>

// The event becomes a press (pressed 1) or a release (0) of the GP2X
// button on joystick 0, as the console's joystick gives it.
void make_button_event(SDL_Event *event, int pressed, int button);

// next_event's drain ends after a press of Start: the call after the one
// that hands it out says nothing is waiting, so that poll_input returns
// the 1 of that step. A key tapped within one drain would otherwise be
// released before its step counted, and the 10 ms wait when idle makes
// such drains common.
//
// 1 when the last event handed out was a press of Start (said once).
int start_ends_drain();
// The event about to be handed out, remembered for start_ends_drain; 1.
int hand_out(const SDL_Event *event);
