// Opening the real display and font for a test, and reading its pixels.
#pragma once

#include "app/browser_state.h"

#include <SDL.h>
#include <string>

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb &o) const { return r == o.r && g == o.g && b == o.b; }
};

constexpr Rgb RGB_BACKGROUND{128, 172, 239};
constexpr Rgb RGB_TITLE_BAR{240, 232, 139};
constexpr Rgb RGB_TITLE_TEXT{163, 146, 88};
constexpr Rgb RGB_DIRECTORY{240, 240, 240};
constexpr Rgb RGB_FILE{88, 118, 163};

// The Bitstream Vera that the tests draw with.
std::string vera_path();

// open_display, open_font on Vera and init_state, as the browser starts.
// Skips the calling test when there is no X display, unless
// TAVRO_REQUIRE_DISPLAY is set, which makes it fail instead.
// Use as: if (!open_test_screen(&state)) return;
bool open_test_screen(BrowserState *state);

Rgb pixel_at(SDL_Surface *surface, int x, int y);
// Pixels of exactly this colour inside the rectangle (clipped to the surface).
int count_colour(SDL_Surface *surface, int x, int y, int w, int h, Rgb colour);
// Pixels of this colour in character cell (col, row) and the cells to its
// right up to the screen's edge: a text's glyphs on that row.
int count_on_row(SDL_Surface *surface, int col, int row, Rgb colour);
