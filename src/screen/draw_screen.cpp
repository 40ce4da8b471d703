/*
 * Repaints the whole screen from the state and the listing, back to front: background and bar,
 * then path, entries and arrow. Text is placed through the shared text_row and text_col, which
 * draw_text reads, so they must be set before each call.
 */
#include "screen_drawing.h"

static Uint32 map_packed(const SDL_Surface *screen, uint32_t packed)
{
    SDL_Color colour = unpack_colour(packed);
    return SDL_MapRGB(screen->format, colour.r, colour.g, colour.b);
}

static void draw_background(BrowserState *state)
{
    SDL_FillRect(state->screen, NULL, map_packed(state->screen, state->colours[COLOUR_BACKGROUND]));
    SDL_Rect bar = {0, 0, SCREEN_WIDTH, TITLE_BAR_HEIGHT};
    SDL_FillRect(state->screen, &bar, map_packed(state->screen, PACKED_TITLE_BAR));
}

// An entry's kind is the index of its colour.
typedef char kinds_are_colour_indexes[KIND_DIRECTORY == COLOUR_DIRECTORY && KIND_FILE == COLOUR_FILE ? 1 : -1];

// text_col stays at the title's column for the entries.
static void draw_entries(BrowserState *state, const DirListing *listing)
{
    // Offset 5 with 18 entries gives 21, cut to 18: indexes 5 to 17 are drawn, starting on row 2.
    int end = state->offset + DRAWN_ENTRIES;
    if (listing->count <= end)
        end = listing->count;
    for (int i = state->offset; i < end; i++) {
        state->text_row = i - state->offset + FIRST_ENTRY_ROW;
        draw_text(listing->names[i], state, state->colours[listing->kinds[i]]);
    }
}

int draw_screen(BrowserState *state, const DirListing *listing)
{
    draw_background(state);
    state->text_col = TEXT_COLUMN;
    state->text_row = 0;
    draw_text(listing->path, state, PACKED_TITLE_TEXT);
    draw_entries(state, listing);
    state->text_row = state->cursor_row;
    // Stays 0 afterwards: navigate draws and erases the arrow without setting the column.
    state->text_col = 0;
    draw_text("->", state, state->colours[COLOUR_DIRECTORY]);
    return 1;
}
