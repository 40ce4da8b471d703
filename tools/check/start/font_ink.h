// Whether the font draws a text at all: the browser's own render_text,
// blitted as draw_text blits it, onto a surface of the colour behind it.
#pragma once

#include "screen/screen_drawing.h"

#include <stdint.h>

// Where SDL_ttf renders no surface for the text, and where no surface
// can be made to draw it on, which says nothing of the font.
const long NO_SURFACE = -1;
const long NOT_MEASURED = -2;
// The pixels of the text that differ from the ground once it is drawn in
// `ink` over `ground` (packed colours), or one of the two above.
long text_ink(TTF_Font *font, const char *text, uint32_t ink, uint32_t ground);
