// Reading the frames that the harness saved and probing their pixels.
#pragma once

#include "console.h"
#include "screen_probe.h"
#include "temp_tree.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

struct Frame {
    SDL_Surface *surface = nullptr;
    std::string path;
    explicit Frame(const std::string &bmp_path);
    ~Frame();
    Frame(const Frame &) = delete;
    Frame &operator=(const Frame &) = delete;
};

// What the browser should show: the title, the whole listing, which
// entry stands on row 2 and the arrow's row.
struct ExpectedScreen {
    std::string path;
    std::vector<ReadEntry> entries;
    int offset = 0;
    int cursor_row = console::FIRST_ENTRY_ROW;
};

// Checks the title bar, the gap below it and rows 2 to 15 pixel by pixel:
// each text, taken as UTF-8, must be there exactly as this test's own
// SDL_ttf renders it (same font file and size, so FreeType versions do
// not matter), in its colour, over the title bar or background colour and nothing else. Only
// the top lines of each row, where the row above may hang its glyphs,
// are left out.
::testing::AssertionResult shows_screen(const Frame &frame, const ExpectedScreen &expected);

// Coarse probes. Rows 2 to 15 whose text cells (from column 3) hold
// glyph pixels of this colour.
std::vector<int> rows_with(const Frame &frame, Rgb colour);
// Rows 2 to 15 with arrow pixels (the directory colour) in columns 0-2.
std::vector<int> arrow_rows(const Frame &frame);
// Pixels of the title text colour in the title bar.
int title_text_pixels(const Frame &frame);
// Title bar, gap, rows and arrow column as words, for failure messages.
std::string describe(const Frame &frame);
// Whether two frames hold the same pixels.
bool same_pixels(const Frame &a, const Frame &b);
