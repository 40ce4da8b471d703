// The card's paths as the console shows them, for the Screen view, which
// lays the card out under /mnt/sd by these names: tavro-check's own card
// view (console_tree_path), so that the view lists what the check reports
// (a bare 8.3 name in capitals in lower case, any other name as it is).
#include "card/card.h"

#include <emscripten.h>
#include <string>

// path: a path under CONSOLE_CARD as the computer spells it. The same
// path as the console names it, or "" where path is not under it.
extern "C" EMSCRIPTEN_KEEPALIVE const char *screen_console_path(const char *path)
{
    static std::string shown;
    shown.clear();
    if (!console_tree_path(path, CONSOLE_CARD, &shown))
        shown.clear();
    return shown.c_str();
}
