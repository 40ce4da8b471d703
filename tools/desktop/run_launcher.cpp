// tavro-desktop's launch, linked in place of the device's
// src/launch/run_launcher.cpp: by default the launcher runs as a child
// and the browser comes back where it was, after it ends.
#include "child_program.h"
#include "desktop_options.h"
#include "launch/launch_rules.h"
#include "screen/screen_drawing.h"

#include <cerrno>
#include <cstdio>

namespace {

// What was pressed or released while the child ran is dropped, and every
// button held when the launch began counts as released: the key that
// started the child is let go meanwhile, and nothing launches again.
void forget_input(BrowserState *state)
{
    SDL_PumpEvents();
    const Uint32 input = SDL_EVENTMASK(SDL_KEYDOWN) | SDL_EVENTMASK(SDL_KEYUP) |
                         SDL_EVENTMASK(SDL_MOUSEBUTTONDOWN) | SDL_EVENTMASK(SDL_MOUSEBUTTONUP) |
                         SDL_EVENTMASK(SDL_JOYBUTTONDOWN) | SDL_EVENTMASK(SDL_JOYBUTTONUP);
    SDL_Event dropped[16];
    while (SDL_PeepEvents(dropped, 16, SDL_GETEVENT, input) > 0) {
    }
    state->up = state->down = state->page_up = state->page_down = 0;
    state->parent = state->activate = state->quit = 0;
}

}  // namespace

int run_launcher(BrowserState *state, const char *command, const char *name)
{
    switch (desktop_options.launch) {
    case LAUNCH_DRY_RUN:
        fputs("tavro-desktop: not started (--dry-run)\n", stderr);
        return 0;
    case LAUNCH_REPLACE:
        // The console's own exec: back here only when it failed.
        exec_launcher(command, name);
        report_start_error(command, errno);
        return -1;
    case LAUNCH_AND_COME_BACK:
        break;
    }
    ChildOutcome outcome = run_child(command, name);
    if (outcome.start_error != 0) {
        report_start_error(command, outcome.start_error);
        return -1;
    }
    report_child_end(command, outcome.wait_status);
    forget_input(state);
    show_screen(state->screen);
    return 1;
}
