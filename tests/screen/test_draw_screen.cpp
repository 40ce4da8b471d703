/*
 * Checks a full redraw by counting pixels of known colours in rectangles of the screen. The tests
 * set up a listing and the cursor state, call draw_screen, and compare the counts with positions
 * taken from the console constants. flip_count goes up by one for each text that is drawn, so it
 * also tells how many texts a redraw produced. It adds up over successive draws, so a test that
 * measures several of them sets it to zero before each.
 */
#include "screen_fixture.h"
#include "console.h"

#include <algorithm>

namespace {

const int W = console::SCREEN_WIDTH, H = console::SCREEN_HEIGHT;
const int BAR_H = console::TITLE_BAR_HEIGHT;
const int ROW_H = console::CELL_HEIGHT;
const int FIRST_ROW = console::FIRST_ENTRY_ROW, LAST_ROW = console::LAST_ARROW_ROW;

int area(int w, int h)
{
    return w * h;
}

}  // namespace

using DrawScreen = ScreenTest;

TEST_F(DrawScreen, BackgroundTitleBarAndPathOfAnEmptyListing)
{
    fill("/MNT/SD/GAMES", 0);
    EXPECT_EQ(draw_screen(&state, &listing), 1);
    EXPECT_EQ(flip_count, 2) << "path and arrow, no entry";

    // The bar covers x 0-319, y 0-21: every pixel there is bar or path.
    int bar = count_colour(screen(), 0, 0, W, BAR_H, RGB_TITLE_BAR);
    int path = count_colour(screen(), 0, 0, W, BAR_H, RGB_TITLE_TEXT);
    EXPECT_GT(path, 0) << "the path is drawn";
    // The sum leaves no room for a third colour: all 320 x 22 = 7040 pixels must be one of the
    // two, so a fill one row short or text with blended edges fails.
    EXPECT_EQ(bar + path, area(W, BAR_H));
    // The path starts at x 30.
    EXPECT_EQ(count_colour(screen(), 0, 0, 30, BAR_H, RGB_TITLE_TEXT), 0);
    EXPECT_GT(count_colour(screen(), 30, 0, 10, BAR_H, RGB_TITLE_TEXT), 0);

    // Below the bar: background, but for the arrow at column 0 of row 2.
    int background = count_colour(screen(), 0, BAR_H, W, H - BAR_H, RGB_BACKGROUND);
    int arrow = count_colour(screen(), 0, FIRST_ROW * ROW_H, 30, ROW_H, RGB_DIRECTORY);
    EXPECT_GT(arrow, 0);
    // The arrow is counted only in its own cells (x 0-29, y 30-44), the background in the whole
    // lower part. Arrow colour anywhere else makes the sum fall short of 320 x 218 = 69760.
    EXPECT_EQ(background + arrow, area(W, H - BAR_H));
    EXPECT_EQ(pixel_at(screen(), W - 1, H - 1), RGB_BACKGROUND);
}

TEST_F(DrawScreen, FreshListingWithEmptyPathDrawsTheArrowOnly)
{
    // alloc_listing leaves the empty path, which the renderer refuses.
    EXPECT_EQ(draw_screen(&state, &listing), 1);
    // Refused text does not flip, so the single flip is the arrow's.
    EXPECT_EQ(flip_count, 1);
    EXPECT_EQ(count_colour(screen(), 0, 0, W, BAR_H, RGB_TITLE_BAR), area(W, BAR_H));
    EXPECT_GT(count_colour(screen(), 0, FIRST_ROW * ROW_H, 30, ROW_H, RGB_DIRECTORY), 0);
}

struct EntriesCase {
    int count, offset;
};

TEST_F(DrawScreen, EntriesFromOffsetOnTheirRowsInTheirKindsColour)
{
    // Besides short and full lists, the pairs cover exactly sixteen entries, a single last entry
    // (20, 19), and offsets at and past the end (3, 3 and 3, 10), where no entry may appear.
    const EntriesCase cases[] = {
        {5, 0}, {20, 0}, {16, 0}, {20, 3}, {20, 19}, {255, 240}, {3, 3}, {3, 10},
    };
    for (const EntriesCase &c : cases) {
        SCOPED_TRACE("count " + std::to_string(c.count) + ", offset " + std::to_string(c.offset));
        fill("/CARD", c.count);
        state.offset = c.offset;
        state.cursor_row = FIRST_ROW;
        // Stale values that differ from the arrow's cell, so the checks below prove that
        // draw_screen itself moves the text cell there.
        state.text_col = 7;
        state.text_row = 11;
        flip_count = 0;

        EXPECT_EQ(draw_screen(&state, &listing), 1);

        // Count 20 at offset 3 leaves 17, cut to 16; 255 at 240 leaves 15; 3 at 10 gives -7,
        // raised to 0. The flips expected are then 18, 17 and 2.
        int drawn = std::clamp(c.count - c.offset, 0, console::ENTRIES_DRAWN);
        EXPECT_EQ(flip_count, 1 + drawn + 1) << "path, at most sixteen entries, arrow";
        EXPECT_EQ(state.text_row, state.cursor_row);
        EXPECT_EQ(state.text_col, 0);
        // Rows 2 to 15 are on the screen: fourteen entries at most.
        for (int row = FIRST_ROW; row <= LAST_ROW; row++) {
            // The first row shows the entry at the offset: with offset 3, row 9 shows entry 3 + 9
            // - 2 = 10.
            int i = c.offset + row - FIRST_ROW;
            int dirs = count_on_row(screen(), 3, row, RGB_DIRECTORY);
            int files = count_on_row(screen(), 3, row, RGB_FILE);
            if (i < c.count) {
                bool is_dir = fixture_kind(i) == KIND_DIRECTORY;
                EXPECT_GT(is_dir ? dirs : files, 0) << "row " << row << " should show " << fixture_name(i);
                EXPECT_EQ(is_dir ? files : dirs, 0) << "row " << row << " in the other kind's colour";
            } else {
                EXPECT_EQ(dirs + files, 0) << "row " << row << " should be empty";
            }
        }
        // Entries start at column 3: no file colour left of x 30.
        EXPECT_EQ(count_colour(screen(), 0, 0, 30, H, RGB_FILE), 0);
    }
}

TEST_F(DrawScreen, ArrowAtColumnZeroOfCursorRowOnly)
{
    fill("/CARD", 20);
    for (int cursor_row : {FIRST_ROW, 9, LAST_ROW}) {
        SCOPED_TRACE("cursor_row " + std::to_string(cursor_row));
        state.cursor_row = cursor_row;
        draw_screen(&state, &listing);

        int y = cursor_row * ROW_H;
        int in_cell = count_colour(screen(), 0, y, 30, ROW_H, RGB_DIRECTORY);
        int in_columns = count_colour(screen(), 0, 0, 30, H, RGB_DIRECTORY);
        EXPECT_GT(in_cell, 0) << "the arrow is drawn";
        // The same screen serves all rounds, so an arrow left over from the previous cursor_row
        // would make the full-height count larger than the cell's.
        EXPECT_EQ(in_columns, in_cell) << "arrow colour elsewhere in columns 0-2";
        EXPECT_EQ(state.text_row, cursor_row);
        EXPECT_EQ(state.text_col, 0);
    }
}

TEST_F(DrawScreen, ArrowInBackgroundColourPaintsItOut)
{
    fill("/CARD", 20);
    state.cursor_row = 5;
    draw_screen(&state, &listing);
    int y = 5 * ROW_H;
    // With the list unscrolled, row 5 shows entry 5 - 2 = 3, hence entry_colour(3).
    int entry = count_on_row(screen(), 3, 5, entry_colour(3));
    // Without a visible arrow first, the erase check below would pass on cells that were blank all
    // along.
    ASSERT_GT(count_colour(screen(), 0, y, 30, ROW_H, RGB_DIRECTORY), 0);

    // As navigation erases it: text_row already stands at the arrow.
    EXPECT_EQ(draw_text("->", &state, state.colours[COLOUR_BACKGROUND]), 1);

    EXPECT_EQ(count_colour(screen(), 0, y, 30, ROW_H, RGB_BACKGROUND), area(30, ROW_H));
    EXPECT_EQ(count_on_row(screen(), 3, 5, entry_colour(3)), entry) << "the entry on that row is untouched";
}
