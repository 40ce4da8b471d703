/*
 * Checks what draw_text returns, where and in which colour it draws, and what it leaves alone. The
 * tests first call draw_screen for a known picture, then choose a cell through text_col and
 * text_row and draw over it. That order matters, because a redraw moves the text cell to the
 * arrow's.
 */
#include "screen_fixture.h"

#include <cstring>
#include <vector>

namespace {

struct PackedCase {
    uint32_t packed;
    Rgb expected, swapped;
};

// Red sits in the lowest byte: 0xA37658 is red 0x58 = 88, green 0x76 = 118, blue 0xA3 = 163, and
// swapped exchanges red and blue. Green alone reads the same both ways, so its row has black there
// instead.
const PackedCase PACKED[] = {
    {0x0000FF, {255, 0, 0}, {0, 0, 255}},
    {0xFF0000, {0, 0, 255}, {255, 0, 0}},
    {0x00FF00, {0, 255, 0}, {0, 0, 0}},
    {0xA37658, {88, 118, 163}, {163, 118, 88}},
};

}  // namespace

using DrawText = ScreenTest;

TEST_F(DrawText, RefusedTextDrawsNothingAndDoesNotFlip)
{
    fill("/CARD", 3);
    draw_screen(&state, &listing);
    // Copied after the redraw, so that the comparison covers the refused draw_text call alone.
    std::vector<Uint8> before = pixels_of(screen());
    flip_count = 0;
    state.text_col = 3;
    state.text_row = 4;

    EXPECT_EQ(draw_text("", &state, state.colours[COLOUR_DIRECTORY]), 0);

    EXPECT_EQ(flip_count, 0);
    EXPECT_TRUE(pixels_of(screen()) == before) << "the screen changed";
    EXPECT_EQ(state.text_col, 3);
    EXPECT_EQ(state.text_row, 4);
}

TEST_F(DrawText, DrawnTextFlipsOnceAndKeepsTheTextCell)
{
    draw_screen(&state, &listing);
    flip_count = 0;
    state.text_col = 3;
    state.text_row = 6;
    EXPECT_EQ(draw_text("HELLO", &state, state.colours[COLOUR_FILE]), 1);
    EXPECT_EQ(flip_count, 1);
    EXPECT_GT(count_on_row(screen(), 3, 6, RGB_FILE), 0);
    EXPECT_EQ(state.text_col, 3);
    EXPECT_EQ(state.text_row, 6);
}

TEST_F(DrawText, PackedColourIsRedLowByteOnTextAndFill)
{
    for (const PackedCase &c : PACKED) {
        SCOPED_TRACE(::testing::Message() << std::hex << "0x" << c.packed);
        // The fill road: SDL_MapRGB of the background's bytes.
        state.colours[COLOUR_BACKGROUND] = c.packed;
        draw_screen(&state, &listing);
        // The listing is empty and the arrow stays left of x 30, so this pixel is plain
        // background.
        EXPECT_EQ(pixel_at(screen(), 200, 200), c.expected) << "background fill";

        // The text road: the word handed to SDL_ttf.
        state.text_col = 3;
        state.text_row = 8;
        draw_text("MMMM", &state, c.packed);
        EXPECT_GT(count_on_row(screen(), 3, 8, c.expected), 0) << "text colour";
        EXPECT_EQ(count_on_row(screen(), 3, 8, c.swapped), 0) << "text in swapped colour";
    }
}

TEST_F(DrawText, OnlyGlyphPixelsAreWritten)
{
    // Over the title bar, left of the path: a cell that is all bar.
    draw_screen(&state, &listing);
    const int w = 30, h = 22, all = w * h;
    ASSERT_EQ(count_colour(screen(), 0, 0, w, h, RGB_TITLE_BAR), all);
    state.text_col = 0;
    state.text_row = 0;

    draw_text("->", &state, 0x0000FF);
    // Low byte 0xFF is pure red, which the bar does not contain, so this counts the glyph's own
    // pixels.
    int glyph = count_colour(screen(), 0, 0, w, h, {255, 0, 0});
    ASSERT_GT(glyph, 0);
    EXPECT_EQ(count_colour(screen(), 0, 0, w, h, RGB_TITLE_BAR), all - glyph);

    draw_text("->", &state, state.colours[COLOUR_BACKGROUND]);
    // The same text in the same cell must hit exactly the same pixels. Painting the whole cell
    // would give more background than glyph pixels.
    EXPECT_EQ(count_colour(screen(), 0, 0, w, h, RGB_BACKGROUND), glyph);
    EXPECT_EQ(count_colour(screen(), 0, 0, w, h, RGB_TITLE_BAR), all - glyph);
}
