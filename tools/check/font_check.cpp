#include "check.h"

#include <SDL_ttf.h>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

// tavro opens its font at this size; a file that SDL_ttf refuses sends it
// straight back to the menu.
static const int FONT_SIZE = 15;
static const char *const FONT_FILE = "Vera.ttf";
static const char *const NO_START = "; tavro goes straight back to the menu";

void check_font(Report *report)
{
    std::vector<std::string> *warnings = &report->start_warnings;
    std::string name = FONT_FILE;
    struct stat st;
    if (stat(FONT_FILE, &st) != 0) {
        if (errno == ENOENT)
            warnings->push_back(name + ": missing" + NO_START);
        else
            warnings->push_back(name + ": cannot be looked at (" + strerror(errno) + ")" + NO_START);
        return;
    }
    // Never handed to SDL_ttf: a FIFO would block the check.
    if (!S_ISREG(st.st_mode)) {
        warnings->push_back(name + ": not a regular file" + NO_START);
        return;
    }
    if (TTF_Init() < 0) {
        warnings->push_back(name + ": not checked, SDL_ttf does not start here (" + SDL_GetError() + ")");
        return;
    }
    TTF_Font *font = TTF_OpenFont(FONT_FILE, FONT_SIZE);
    if (font == nullptr)
        warnings->push_back(name + ": SDL_ttf cannot open it at size 15 (" + SDL_GetError() + ")" + NO_START);
    else
        TTF_CloseFont(font);
    TTF_Quit();
}
