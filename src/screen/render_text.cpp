#include "screen_drawing.h"

SDL_Surface *render_text(TTF_Font *font, const char *text, SDL_Color ink)
{
    // Names on the card and on a PC come as UTF-8; anything else is taken
    // as Latin-1, as names from a Latin-1 file system always were.
    return is_valid_utf8(text) ? TTF_RenderUTF8_Solid(font, text, ink) : TTF_RenderText_Solid(font, text, ink);
}
