// The page's launch, linked in place of the device's
// src/launch/run_launcher.cpp: nothing starts in a browser. tavro has
// printed its "Exec:" line; the page shows it and what would start, and
// the browser goes on where it was, as tavro-desktop --dry-run does.
#include "launch/launch_rules.h"
#include "page_hooks.h"

int run_launcher(BrowserState *, const char *command, const char *name)
{
    page_launch(command, name);
    return 0;
}
