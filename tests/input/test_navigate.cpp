#include "flip_counter.h"
#include "console.h"
#include "input/joystick_input.h"
#include "input_helpers.h"
#include "screen/screen_drawing.h"
#include "screen_probe.h"
#include "temp_tree.h"

#include <gtest/gtest.h>

namespace {

enum : unsigned { UP = 1, DOWN = 2, PAGE_UP = 4, PAGE_DOWN = 8, PARENT = 16, ACTIVATE = 32, QUIT = 64 };

struct Step {
    const char *what;
    int count, row, offset;
    unsigned flags;
    // after the step
    int want_row, want_offset;
    int entered;   // index of the entry activate_entry went into, -1 for none
    bool redrawn;  // the whole screen was drawn again
    int flips;
    int arrow;     // the one row showing the arrow, -1 for none
    int result;
};

// A full redraw flips for the path, each entry drawn (at most sixteen) and
// the arrow; entering one of the empty eN directories redraws its "." and
// "..": 4 flips. The step's own arrow adds one more, and so does each
// arrow painted out: one for a move, one for the parent button.
const Step STEPS[] = {
    {"down moves the arrow a row", 5, 2, 0, DOWN, 3, 0, -1, false, 2, 3, 0},
    {"down on the last entry", 5, 6, 0, DOWN, 6, 0, -1, false, 1, 6, 0},
    {"down on the last entry, scrolled, row 15", 20, 15, 6, DOWN, 15, 6, -1, false, 1, 15, 0},
    {"down on row 15 with entries below scrolls", 20, 15, 0, DOWN, 15, 1, -1, true, 18 + 1, 15, 0},
    {"up moves the arrow a row", 5, 4, 0, UP, 3, 0, -1, false, 2, 3, 0},
    {"up on row 2 at offset 0", 5, 2, 0, UP, 2, 0, -1, false, 1, 2, 0},
    {"up on row 2 at offset 4 scrolls", 20, 2, 4, UP, 2, 3, -1, true, 18 + 1, 2, 0},
    {"page down with 20 entries", 20, 5, 0, PAGE_DOWN, 2, 15, -1, true, 7 + 1, 2, 0},
    {"page down with 17 entries", 17, 5, 0, PAGE_DOWN, 2, 15, -1, true, 4 + 1, 2, 0},
    {"page down with 16 entries does nothing", 16, 5, 0, PAGE_DOWN, 5, 0, -1, false, 1, 5, 0},
    {"page up at offset 7", 20, 9, 7, PAGE_UP, 2, 0, -1, true, 18 + 1, 2, 0},
    {"page up at offset 0 still redraws", 20, 9, 0, PAGE_UP, 2, 0, -1, true, 18 + 1, 2, 0},
    {"page up at offset 20", 40, 6, 20, PAGE_UP, 2, 5, -1, true, 18 + 1, 2, 0},
    {"page down at offset 20 with 40 entries", 40, 6, 20, PAGE_DOWN, 2, 35, -1, true, 7 + 1, 2, 0},
    {"page down runs before up", 20, 5, 0, PAGE_DOWN | UP, 2, 14, -1, true, 7 + 8 + 1, 2, 0},
    {"parent with 20 entries enters index 1", 20, 7, 3, PARENT, 2, 0, 1, true, 1 + 4 + 1, 2, 0},
    {"parent with one entry", 1, 2, 0, PARENT, 3, 0, -1, false, 2, 3, 0},
    {"parent and activate enter index 1 once", 5, 4, 0, PARENT | ACTIVATE, 2, 0, 1, true, 1 + 4 + 1, 2, 0},
    {"activate on row 5 at offset 10", 20, 5, 10, ACTIVATE, 2, 0, 13, true, 4 + 1, 2, 0},
    {"down and up: back on the start row", 5, 3, 0, DOWN | UP, 3, 0, -1, false, 3, 3, 0},
    {"down and quit: moved, no arrow", 5, 3, 0, DOWN | QUIT, 4, 0, -1, false, 1, -1, 1},
    {"activate and quit: entered first", 5, 3, 0, ACTIVATE | QUIT, 2, 0, 1, true, 4, 2, 1},
    {"quit alone draws nothing", 5, 4, 0, QUIT, 4, 0, -1, false, 0, 4, 1},
    {"no flag: the arrow is drawn again", 5, 4, 0, 0, 4, 0, -1, false, 1, 4, 0},
    {"empty listing: down", 0, 2, 0, DOWN, 2, 0, -1, false, 1, 2, 0},
    {"empty listing: page down", 0, 2, 0, PAGE_DOWN, 2, 0, -1, false, 1, 2, 0},
    {"empty listing: up", 0, 2, 0, UP, 2, 0, -1, false, 1, 2, 0},
    {"empty listing: page up redraws", 0, 2, 0, PAGE_UP, 2, 0, -1, true, 2 + 1, 2, 0},
    {"empty listing: parent", 0, 2, 0, PARENT, 3, 0, -1, false, 2, 3, 0},
    {"empty listing: activate", 0, 2, 0, ACTIVATE, 2, 0, -1, false, 1, 2, 0},
};

void set_flags(BrowserState *state, unsigned flags)
{
    state->up = (flags & UP) != 0;
    state->down = (flags & DOWN) != 0;
    state->page_up = (flags & PAGE_UP) != 0;
    state->page_down = (flags & PAGE_DOWN) != 0;
    state->parent = (flags & PARENT) != 0;
    state->activate = (flags & ACTIVATE) != 0;
    state->quit = (flags & QUIT) != 0;
}

// The right end of the arrow's last row, past the longest name here:
// only a full redraw paints it.
const int SENTINEL_W = 20, SENTINEL_H = console::CELL_HEIGHT;
const int SENTINEL_X = console::SCREEN_WIDTH - SENTINEL_W;
const int SENTINEL_Y = console::LAST_ARROW_ROW * console::CELL_HEIGHT;

}  // namespace

TEST(Navigate, OneStepPerTableRow)
{
    BrowserState state;
    if (!open_test_screen(&state))
        return;
    // Every entry is a real empty directory named after its index, so the
    // directory the process stands in after the step tells which entry
    // activate_entry went into.
    TempDir tmp;
    std::vector<std::string> names;
    for (int i = 0; i < 40; i++) {
        names.push_back("e" + std::to_string(i));
        make_dir(tmp / names.back());
    }
    DirListing listing;
    ASSERT_EQ(alloc_listing(&listing), MAX_ENTRIES);
    LaunchRules rules = no_rules();

    for (const Step &s : STEPS) {
        SCOPED_TRACE(s.what);
        ScopedChdir in_tmp(tmp.path);
        std::string root = current_dir();
        fill_listing(&listing, root, std::vector<std::string>(names.begin(), names.begin() + s.count),
                     KIND_DIRECTORY);
        init_state(&state);
        state.cursor_row = s.row;
        state.offset = s.offset;
        draw_screen(&state, &listing);
        paint_sentinel(state.screen, SENTINEL_X, SENTINEL_Y, SENTINEL_W, SENTINEL_H);
        set_flags(&state, s.flags);
        flip_count = 0;

        int result = navigate(&state, &listing, &rules);

        EXPECT_EQ(result, s.result);
        EXPECT_EQ(state.cursor_row, s.want_row);
        EXPECT_EQ(state.offset, s.want_offset);
        EXPECT_EQ(state.activate, 0);
        BrowserState held = state;
        set_flags(&held, s.flags & ~ACTIVATE);
        EXPECT_EQ(flags_set(state), flags_set(held)) << "only activate is cleared by a step";
        EXPECT_EQ(current_dir(), s.entered < 0 ? root : root + "/e" + std::to_string(s.entered));
        EXPECT_EQ(count_sentinel(state.screen, SENTINEL_X, SENTINEL_Y, SENTINEL_W, SENTINEL_H),
                  s.redrawn ? 0 : SENTINEL_W * SENTINEL_H)
            << (s.redrawn ? "the screen should have been redrawn" : "only the arrow's cells should change");
        EXPECT_EQ(flip_count, s.flips);
        EXPECT_EQ(arrow_rows(state.screen), s.arrow < 0 ? std::vector<int>{} : std::vector<int>{s.arrow});
        for (int row = console::FIRST_ENTRY_ROW; row <= console::LAST_ARROW_ROW; row++)
            EXPECT_EQ(stray_pixels_in_arrow_cells(state.screen, row), 0) << "row " << row;
    }
}
