/*
 * Renders the text to a temporary surface, copies it to the current cell and frees it; column 3,
 * row 2 lands at x 30, y 30.
 */
#include "screen_drawing.h"

int draw_text(const char *text, BrowserState *state, uint32_t colour)
{
    SDL_Rect where;
    where.x = static_cast<Sint16>(CELL_WIDTH * state->text_col);
    where.y = static_cast<Sint16>(CELL_HEIGHT * state->text_row);
    where.w = 0;
    where.h = 0;

    SDL_Surface *rendered = render_text(state->font, text, unpack_colour(colour));
    if (rendered == NULL)
        return 0;
    SDL_UpperBlit(rendered, NULL, state->screen, &where);
    SDL_FreeSurface(rendered);
    show_screen(state->screen);
    return 1;
}
