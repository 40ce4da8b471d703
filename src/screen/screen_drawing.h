// The SDL display, the font and everything drawn on the screen.
#pragma once

#include "../app/browser_state.h"
#include "../listing/dir_listing.h"

#include <stdint.h>

const int SCREEN_WIDTH = 320;
const int SCREEN_HEIGHT = 240;
const int CELL_WIDTH = 10;
const int CELL_HEIGHT = 15;
const int FONT_SIZE = 15;

// The title bar and the path over it are fixed, not part of the state.
const int TITLE_BAR_HEIGHT = 22;
const uint32_t PACKED_TITLE_BAR = 0x8BE8F0;
const uint32_t PACKED_TITLE_TEXT = 0x5892A3;

const int TEXT_COLUMN = 3;

// A packed colour's bytes as SDL_ttf and SDL_MapRGB take them.
SDL_Color unpack_colour(uint32_t packed);
// SDL with video and joystick 0, 320x240. Null after printing why.
SDL_Surface *open_display();
// Where drawing meets the display. One file for each build defines these:
// src/screen/device_screen.cpp for the console, tools/desktop's
// window_screen.cpp for tavro-desktop's window.
// The mouse cursor as the build wants it: hidden on the console.
int set_mouse_cursor();
// The 320x240 surface that everything is drawn into; null on failure.
SDL_Surface *open_screen();
// Shows the screen surface as drawn so far: SDL_Flip on the console.
int show_screen(SDL_Surface *screen);
// SDL_ttf and the font at size 15. Null after printing why.
TTF_Font *open_font(const char *path);
// 1 when the whole text is valid UTF-8 (no overlong form, surrogate,
// code point above U+10FFFF or cut-off sequence), else 0.
int is_valid_utf8(const char *text);
// The text as SDL_ttf's Solid surface, as tavro draws it: valid UTF-8
// with TTF_RenderUTF8_Solid, any other text as Latin-1 with
// TTF_RenderText_Solid. Null where SDL_ttf renders none.
SDL_Surface *render_text(TTF_Font *font, const char *text, SDL_Color ink);
// One text at cell (text_col, text_row), then a flip. 1 if drawn.
int draw_text(const char *text, BrowserState *state, uint32_t colour);
// Background, title bar, path, entries from offset, arrow. Leaves the
// text cell at column 0 of cursor_row.
int draw_screen(BrowserState *state, const DirListing *listing);
