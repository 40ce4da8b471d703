// The console's screen as its users see it, written out. Tests compare
// against these, never against src/'s own constants, so that a change to
// the screen in src/ fails a test instead of moving the expectation along.
#pragma once

namespace console {
constexpr int SCREEN_WIDTH = 320;
constexpr int SCREEN_HEIGHT = 240;
// Text stands on a grid of 10x15 cells, drawn with Vera at 15 points.
constexpr int CELL_WIDTH = 10;
constexpr int CELL_HEIGHT = 15;
constexpr int FONT_SIZE = 15;
constexpr int TITLE_BAR_HEIGHT = 22;
// Names and the title start in column 3, after the arrow's cells.
constexpr int TEXT_COLUMN = 3;
// The listing's rows, in cells from the top. The title bar and the gap
// below it take rows 0 and 1, so the first entry stands on row 2; the
// arrow goes down to row 15 (y 225 to 239), the last whole row, and then
// the list scrolls instead. X and Y move by 15 entries although 14 show,
// and a redraw draws 16 entries, the last two below the bottom edge.
constexpr int FIRST_ENTRY_ROW = 2;
constexpr int LAST_ARROW_ROW = 15;
constexpr int PAGE_SIZE = 15;
constexpr int ENTRIES_DRAWN = 16;
}  // namespace console
