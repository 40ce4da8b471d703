#include "launch_rules.h"

#include <unistd.h>

// The launcher gets the entry's name as its one argument, and argv[0] is
// its own path, as the console's launchers expect.
int exec_launcher(const char *command, const char *name)
{
    execl(command, command, name, static_cast<char *>(NULL));
    return -1;
}
