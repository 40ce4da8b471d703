// Whether the font draws a text at all: the browser's own render_text,
// blitted as draw_text blits it, onto a surface of the colour behind it.
#pragma once

#include "screen/screen_drawing.h"

#include <stdint.h>
#include <string>
#include <vector>

// Where SDL_ttf renders no surface for the text, and where no surface
// can be made to draw it on, which says nothing of the font.
const long NO_SURFACE = -1;
const long NOT_MEASURED = -2;
// The pixels of the text that differ from the ground once it is drawn in
// `ink` over `ground` (packed colours), or one of the two above.
long text_ink(TTF_Font *font, const char *text, uint32_t ink, uint32_t ground);

// A text as tavro draws it.
struct DrawnText {
    std::string text;
    uint32_t ink, ground;
};
// The texts' ink, in order, drawn in a child process where one can be
// made: a damaged font can make SDL_ttf write past what it allocated and
// end the process that draws. Where the child ended early, `ink` holds
// the texts drawn before, and `ended` what ended it ("Aborted", "exit
// status 1"); where no child can be made (the web page's worker), the
// texts are drawn here.
struct DrawnInk {
    std::vector<long> ink;
    std::string ended;
};
DrawnInk draw_apart(TTF_Font *font, const std::vector<DrawnText> &texts);
