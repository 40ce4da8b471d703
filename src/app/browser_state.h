// The browser's one state record and the hand-over to the device menu.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>
#include <stdint.h>

// Indexes into BrowserState::colours. The first two are the entry kinds.
const int COLOUR_DIRECTORY = 0;
const int COLOUR_FILE = 1;
const int COLOUR_BACKGROUND = 2;

// Packed colours: red in the lowest byte, then green, then blue.
const uint32_t PACKED_DIRECTORY = 0xF0F0F0;
const uint32_t PACKED_FILE = 0xA37658;
const uint32_t PACKED_BACKGROUND = 0xEFAC80;

// The screen's rows: the first entry stands on row 2, the arrow moves
// between it and row 15, a page is 15 entries, and a redraw draws 16
// entries, of which the last two fall below the bottom edge. (Not
// PAGE_SIZE: POSIX lets <limits.h> define that, as emscripten's does.)
const int FIRST_ENTRY_ROW = 2;
const int LAST_ARROW_ROW = 15;
const int PAGE_ENTRIES = 15;
const int DRAWN_ENTRIES = 16;

struct BrowserState {
    SDL_Surface *screen;
    TTF_Font *font;
    uint32_t colours[3];
    int up;
    int down;
    int page_up;
    int page_down;
    int parent;
    int activate;
    int quit;
    int button;
    int text_row;
    int text_col;
    int cursor_row;
    int offset;
};

// The listing index of the entry on the arrow's row.
inline int selected_index(const BrowserState *state)
{
    return state->cursor_row + state->offset - FIRST_ENTRY_ROW;
}

// Start values; screen, font, button and text_col are left alone.
void init_state(BrowserState *state);
// chdir to "/usr/gp2x" and exec the stock menu. Returns 1 only when the
// exec failed, after SDL_Quit.
int exit_to_menu();
