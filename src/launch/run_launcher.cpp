#include "launch_rules.h"

// The console's launch: the launcher replaces the browser, which keeps
// SDL and every file open. Linked beside tavro_core, not put into it:
// tavro-desktop links tools/desktop/run_launcher.cpp in its place.
int run_launcher(BrowserState *, const char *command, const char *name)
{
    return exec_launcher(command, name);
}
