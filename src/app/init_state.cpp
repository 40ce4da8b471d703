/*
 * Puts the record into its start state: palette filled, no button held, the arrow on the first
 * entry of an unscrolled listing.
 */
#include "browser_state.h"

void init_state(BrowserState *state)
{
    state->colours[COLOUR_DIRECTORY] = PACKED_DIRECTORY;
    state->colours[COLOUR_FILE] = PACKED_FILE;
    state->colours[COLOUR_BACKGROUND] = PACKED_BACKGROUND;
    state->up = 0;
    state->down = 0;
    state->page_up = 0;
    state->page_down = 0;
    state->parent = 0;
    state->activate = 0;
    state->quit = 0;
    state->text_row = 0;
    state->cursor_row = FIRST_ENTRY_ROW;
    state->offset = 0;
}
