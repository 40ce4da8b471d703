// tavro-desktop's events for the browser's poll_input, linked in place
// of the device's src/input/next_event.cpp: SDL's queue with the keys
// turned into joystick buttons, and a short wait when it is empty; the
// drain ends after a press of Start (button_events.h).
#include "input/joystick_input.h"
#include "button_events.h"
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

int next_event(SDL_Event *event)
{
    if (start_ends_drain())
        return 0;
    if (!SDL_PollEvent(event)) {
        idle_wait();
        return 0;
    }
    keyboard_to_button(event);
    return hand_out(event);
}
