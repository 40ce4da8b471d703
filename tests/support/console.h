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
}  // namespace console
