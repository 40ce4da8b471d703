#include "start/start.h"

#include "app/browser_texts.h"
#include "start/capture_stdout.h"
#include "report/consequences.h"
#include "screen/screen_drawing.h"

#include <cerrno>
#include <cstring>

void check_font_file(const CheckPlaces &places, Findings *findings)
{
    std::string name = FONT_FILE;
    if (!start_file_is_regular(places, FONT_FILE, findings))
        return;
    StdoutCapture capture;
    if (!begin_capture(&capture)) {
        note(findings, name + ": not checked (" + strerror(errno) + ")",
             start_file_facts(places, name, "start.font_not_checked"));
        return;
    }
    // The browser's own open_font decides. The line it prints is dropped:
    // the warning says the same, with SDL_ttf's reason.
    TTF_Font *font = open_font(FONT_FILE);
    std::string error = SDL_GetError();
    end_capture(&capture);
    if (font != nullptr)
        TTF_CloseFont(font);
    else if (!TTF_WasInit())
        note(findings, name + ": not checked, SDL_ttf does not start here (" + error + ")",
             start_file_facts(places, name, "start.font_not_checked"));
    else
        warn(findings, name + ": SDL_ttf cannot open it at size " + std::to_string(FONT_SIZE) + " (" + error +
                           "); " + BACK_TO_MENU,
             start_file_facts(places, name, "start.font_not_font"));
    TTF_Quit();
}
