#include "check.h"

#include <SDL_ttf.h>

// tavro opens its font at this size; a file that SDL_ttf refuses sends it
// straight back to the menu.
static const int FONT_SIZE = 15;
static const char *const FONT_FILE = "Vera.ttf";
static const char *const NO_START = "; tavro goes straight back to the menu";

void check_font(Report *report)
{
    std::vector<std::string> *warnings = &report->start_warnings;
    std::string name = FONT_FILE;
    if (!start_file_is_regular(FONT_FILE, NO_START, warnings))
        return;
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
