#include "start/start.h"

#include "app/browser_texts.h"
#include "start/capture_stdout.h"
#include "report/consequences.h"
#include "screen/screen_drawing.h"

#include <cerrno>
#include <cstring>

static FindingFacts facts(const char *kind)
{
    FindingFacts f;
    f.kind = kind;
    return f;
}

void check_font_file(Findings *findings)
{
    std::string name = FONT_FILE;
    if (!start_file_is_regular(FONT_FILE, findings))
        return;
    StdoutCapture capture;
    if (!begin_capture(&capture)) {
        note(findings, name + ": not checked (" + strerror(errno) + ")", facts("start.font_unchecked"));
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
             facts("start.font_unchecked"));
    else
        warn(findings,
             name + ": SDL_ttf cannot open it at size " + std::to_string(FONT_SIZE) + " (" + error + "); " +
                 BACK_TO_MENU,
             facts("start.font"));
    TTF_Quit();
}
