// tavro-desktop's events for the browser's poll_input, linked in place
// of the device's src/input/next_event.cpp: SDL's queue with the keys
// turned into joystick buttons, and a short wait when it is empty.
#include "input/joystick_input.h"
#include "keyboard_buttons.h"

#include <cerrno>
#include <ctime>

// The console's loop polls without pause; on a PC that would hold a
// core at 100 %.
static const long IDLE_WAIT_NS = 10 * 1000 * 1000;

// At least IDLE_WAIT_NS on the monotonic clock, signals or not.
static void idle_wait()
{
    timespec until;
    clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_nsec += IDLE_WAIT_NS;
    if (until.tv_nsec >= 1000000000L) {
        until.tv_sec++;
        until.tv_nsec -= 1000000000L;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

// Set when the last event handed out was a press of Start: the drain
// then ends there, so that poll_input returns the 1 of that step. A key
// tapped within one drain would otherwise be released before its step
// counted, and the 10 ms wait makes such drains common.
static bool start_pressed = false;

int next_event(SDL_Event *event)
{
    if (start_pressed) {
        start_pressed = false;
        return 0;
    }
    if (!SDL_PollEvent(event)) {
        idle_wait();
        return 0;
    }
    keyboard_to_button(event);
    start_pressed = event->type == SDL_JOYBUTTONDOWN && event->jbutton.button == GP2X_BUTTON_START;
    return 1;
}
