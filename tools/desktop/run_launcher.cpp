// tavro-desktop's launch, linked in place of the device's
// src/launch/run_launcher.cpp: by default the launcher runs as a child
// and the browser comes back where it was, after it ends.
#include "child_program.h"
#include "desktop_card.h"
#include "desktop_options.h"
#include "launch/launch_rules.h"
#include "screen/screen_drawing.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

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

// The launch from the card's folder on this PC, where the card is shown at
// /mnt/sd: a program run there finds its files, and writes its own, on the
// card, not in the view. -1 where that folder cannot be entered.
int enter_card_folder(const CardLaunch &launch, int *back)
{
    *back = -1;
    if (launch.folder.empty())
        return 0;
    *back = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (*back >= 0 && chdir(launch.folder.c_str()) == 0)
        return 0;
    report_start_error(launch.command.c_str(), errno);
    return -1;
}

void leave_card_folder(int back)
{
    if (back < 0)
        return;
    if (fchdir(back) != 0)
        perror("tavro-desktop: cannot go back to the browsed folder");
    close(back);
}

}  // namespace

int run_launcher(BrowserState *state, const char *command, const char *name)
{
    // A rules file that is not plain text (UTF-16, say) gives rules of
    // nonsense, and a launcher of nothing: on the console nothing starts.
    if (command[0] == '\0') {
        fputs("tavro-desktop: nothing starts: the rule's launcher is empty, as from a tavro.conf that is not plain "
              "text (tavro-check says what is wrong with it)\n",
              stderr);
        return -1;
    }
    CardLaunch launch;
    if (!card_launch(command, name, &launch))
        return -1;
    int back;
    switch (desktop_options.launch) {
    case LAUNCH_DRY_RUN:
        fputs("tavro-desktop: not started (--dry-run)\n", stderr);
        return 0;
    case LAUNCH_REPLACE:
        if (enter_card_folder(launch, &back) != 0)
            return -1;
        // The console's own exec: back here only when it failed.
        exec_launcher(launch.command.c_str(), launch.name.c_str());
        report_start_error(launch.command.c_str(), errno);
        leave_card_folder(back);
        return -1;
    case LAUNCH_AND_COME_BACK:
        break;
    }
    if (enter_card_folder(launch, &back) != 0)
        return -1;
    ChildOutcome outcome = run_child(launch.command.c_str(), launch.name.c_str());
    leave_card_folder(back);
    if (outcome.start_error != 0) {
        report_start_error(launch.command.c_str(), outcome.start_error);
        return -1;
    }
    report_child_end(launch.command.c_str(), outcome.wait_status);
    forget_input(state);
    show_screen(state->screen);
    return 1;
}
