#include "screen_drawing.h"

int draw_text(const char *text, BrowserState *state, uint32_t colour)
{
    SDL_Rect where;
    where.x = static_cast<Sint16>(CELL_WIDTH * state->text_col);
    where.y = static_cast<Sint16>(CELL_HEIGHT * state->text_row);
    where.w = 0;
    where.h = 0;

    // Names on the card and on a PC come as UTF-8; anything else is taken
    // as Latin-1, as names from a Latin-1 file system always were.
    SDL_Color ink = unpack_colour(colour);
    SDL_Surface *rendered = is_valid_utf8(text) ? TTF_RenderUTF8_Solid(state->font, text, ink)
                                                : TTF_RenderText_Solid(state->font, text, ink);
    if (rendered == NULL)
        return 0;
    SDL_UpperBlit(rendered, NULL, state->screen, &where);
    SDL_FreeSurface(rendered);
    show_screen(state->screen);
    return 1;
}
