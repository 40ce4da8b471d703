#include "start/start.h"

#include "app/browser_texts.h"
#include "start/capture_stdout.h"
#include "start/font_ink.h"
#include "report/consequences.h"
#include "screen/screen_drawing.h"
#include "text/text.h"
#include "start_file_kind.h"

#include <cerrno>
#include <cstring>

namespace {

// A text tavro draws on its first screen, in its colours, and as a line
// names it.
struct FirstText {
    DrawnText drawn;
    std::string shown;
};

// What tavro draws first in START: the folder's path in the title bar,
// "." and ".." and the arrow, and among the names the font's own, as the
// console lists it.
std::vector<FirstText> first_screen(const CheckPlaces &places, const std::string &font_name)
{
    std::vector<FirstText> texts;
    auto add = [&texts](const std::string &text, uint32_t ink, uint32_t ground, const std::string &shown) {
        FirstText t;
        t.drawn.text = text;
        t.drawn.ink = ink;
        t.drawn.ground = ground;
        t.shown = shown;
        texts.push_back(t);
    };
    const std::string &title = places.console_start.empty() ? places.start : places.console_start;
    if (!title.empty())
        add(title, PACKED_TITLE_TEXT, PACKED_TITLE_BAR, "\"" + shortened_path(title) + "\"");
    std::string listed_as = places.mount.empty() ? font_name : console_name(font_name);
    for (const char *name : {".", "..", "->"})
        add(name, PACKED_DIRECTORY, PACKED_BACKGROUND, quoted(name));
    add(listed_as, PACKED_FILE, PACKED_BACKGROUND, quoted(listed_as));
    return texts;
}

// A font that opens may still draw nothing (a bit flipped in its glyphs
// or in how they are found), or make SDL_ttf end the process that draws:
// each text as tavro draws it, with a warning for those without a pixel
// of ink. draw_text shows the screen only after a text it could render.
void check_drawing(const CheckPlaces &places, const std::string &name, TTF_Font *font, Findings *findings)
{
    std::vector<FirstText> texts = first_screen(places, name);
    std::vector<DrawnText> drawn;
    for (const FirstText &t : texts)
        drawn.push_back(t.drawn);
    DrawnInk inks = draw_apart(font, drawn);
    if (!inks.ended.empty()) {
        warn(findings, std::string(FONT_FILE) + ": opens, but SDL_ttf crashes as it draws " +
                           texts[inks.ink.size()].shown + " (" + inks.ended + "); tavro dies at its first screen: copy " +
                           FONT_FILE + " to the card again",
             start_file_facts(places, name, "start.font_crashes"));
        return;
    }
    std::vector<std::string> blank;
    size_t rendered = 0;
    for (size_t i = 0; i < texts.size(); i++) {
        rendered += inks.ink[i] != NO_SURFACE;
        if (inks.ink[i] == 0 || inks.ink[i] == NO_SURFACE)
            blank.push_back(texts[i].shown);
    }
    if (blank.empty())
        return;
    const char *then = rendered == 0                   ? "tavro never shows its screen, which stays black"
                       : blank.size() == texts.size() ? "tavro's screen stays empty: its colours, without a path, a "
                                                         "name or the arrow"
                                                       : "tavro's screen leaves them out";
    warn(findings, std::string(FONT_FILE) + ": opens, but draws nothing for " + listed(blank, ", ") + "; " + then +
                       ": copy " + FONT_FILE + " to the card again",
         start_file_facts(places, name, "start.font_draws_nothing"));
}

}  // namespace

void check_font_file(const CheckPlaces &places, Findings *findings)
{
    std::string name = font_file_name(places, findings);
    if (!start_file_is_regular(places, name, START_FONT, findings))
        return;
    StdoutCapture capture;
    if (!begin_capture(&capture)) {
        note(findings, std::string(FONT_FILE) + ": not checked: " + plain_error(errno),
             start_file_facts(places, name, "start.font_not_checked"));
        return;
    }
    // The browser's own open_font decides. The line it prints is dropped:
    // the warning says the same, with SDL_ttf's reason.
    TTF_Font *font = open_font(name.c_str());
    std::string error = SDL_GetError();
    end_capture(&capture);
    if (font != nullptr) {
        check_drawing(places, name, font, findings);
        TTF_CloseFont(font);
    } else if (!TTF_WasInit()) {
        note(findings, std::string(FONT_FILE) + ": not checked, SDL_ttf does not start here (" + error + ")",
             start_file_facts(places, name, "start.font_not_checked"));
    } else {
        warn(findings, std::string(FONT_FILE) + ": SDL_ttf cannot open it at size " + std::to_string(FONT_SIZE) +
                           " (" + error + "); " + BACK_TO_MENU,
             start_file_facts(places, name, "start.font_not_font"));
    }
    TTF_Quit();
}
