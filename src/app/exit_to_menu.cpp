#include "browser_state.h"
#include "browser_texts.h"

#include <cstdio>
#include <unistd.h>

static const char MENU_DIR[] = "/usr/gp2x";

int exit_to_menu()
{
    if (chdir(MENU_DIR) != 0) {
        // The program path is absolute: try the exec all the same.
    }
    // Lines printed before now would die with the process image when
    // stdout is a pipe or a file.
    fflush(stdout);
    execl(MENU_PROGRAM, MENU_PROGRAM, static_cast<char *>(NULL));
    SDL_Quit();
    return 1;
}
