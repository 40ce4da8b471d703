#include "launch_rules.h"
#include "../app/browser_texts.h"
#include "../screen/screen_drawing.h"

#include <cstdio>
#include <unistd.h>

static void enter_directory(BrowserState *state, DirListing *listing, const char *name)
{
    // A directory that cannot be entered is re-read where we stand.
    if (chdir(name) != 0) {
    }
    read_directory(listing);
    state->cursor_row = FIRST_ENTRY_ROW;
    state->offset = 0;
    draw_screen(state, listing);
}

static void launch_file(BrowserState *state, const char *name, const LaunchRules *rules)
{
    char command[COMMAND_BUFFER_SIZE];
    if (match_rule(name, rules, command) < 0)
        return;
    printf(EXEC_LINE_FORMAT, command, name);
    // The line must not die with the process image when stdout is a pipe.
    fflush(stdout);
    // A launch that fails leaves the browser as it was.
    run_launcher(state, command, name);
}

int activate_entry(BrowserState *state, DirListing *listing, const LaunchRules *rules)
{
    int index = selected_index(state);
    if (index >= listing->count)
        return 0;
    if (listing->kinds[index] == KIND_DIRECTORY)
        enter_directory(state, listing, listing->names[index]);
    else
        launch_file(state, listing->names[index], rules);
    return 0;
}
