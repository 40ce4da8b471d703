// A listing filled in memory and the real display, for the drawing tests.
#pragma once

#include "flip_counter.h"
#include "screen_probe.h"
#include "screen/screen_drawing.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// Entry i is a directory when i is a multiple of 3, a file otherwise,
// so shifting the offset by one changes the colours row by row. Names
// are capitals and digits: no descender reaches into the next row.
int fixture_kind(int i);
std::string fixture_name(int i);

// Every byte of a surface, to tell whether a drawing changed it at all.
std::vector<Uint8> pixels_of(SDL_Surface *surface);

struct ScreenTest : ::testing::Test {
    BrowserState state;
    DirListing listing;  // its buffers are taken once per process

    void SetUp() override;
    // path and `count` fixture entries.
    void fill(const char *path, int count);
    Rgb entry_colour(int i) const { return fixture_kind(i) == KIND_DIRECTORY ? RGB_DIRECTORY : RGB_FILE; }
    SDL_Surface *screen() const { return state.screen; }
};
