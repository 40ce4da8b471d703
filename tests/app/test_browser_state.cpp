/*
 * Checks which fields of a BrowserState init_state sets and which it must leave to its caller.
 */
#include "app/browser_state.h"

#include <gtest/gtest.h>

TEST(InitState, StartValuesAndUntouchedFields)
{
    BrowserState state;
    // Filled with a non-zero pattern, so a flag found 0 later was really written.
    memset(&state, 0x5A, sizeof state);
    // Made-up addresses, compared but never dereferenced.
    auto *screen = reinterpret_cast<SDL_Surface *>(0x1234);
    auto *font = reinterpret_cast<TTF_Font *>(0x5678);
    state.screen = screen;
    state.font = font;
    state.button = 77;
    state.text_col = 9;

    init_state(&state);

    EXPECT_EQ(state.colours[0], 0xF0F0F0u);
    EXPECT_EQ(state.colours[1], 0xA37658u);
    EXPECT_EQ(state.colours[2], 0xEFAC80u);
    for (int flag : {state.up, state.down, state.page_up, state.page_down, state.parent,
                     state.activate, state.quit})
        EXPECT_EQ(flag, 0);
    EXPECT_EQ(state.text_row, 0);
    EXPECT_EQ(state.cursor_row, 2);
    EXPECT_EQ(state.offset, 0);
    // The entry index is cursor_row + offset - 2, here 2 + 0 - 2 = 0.
    EXPECT_EQ(state.cursor_row + state.offset - 2, 0) << "first entry selected";
    EXPECT_EQ(state.screen, screen);
    EXPECT_EQ(state.font, font);
    EXPECT_EQ(state.button, 77);
    EXPECT_EQ(state.text_col, 9);
}
