/*
 * Feeds SDL events to poll_input and checks what it returns, which flags stay set, where the arrow
 * stands and how often the screen was flipped. Each event taken from the queue first updates the
 * state and then runs a navigation step, so one call may act several times, and its result is that
 * of the last step. The tests share the fixture's state, listing and flip_count, so those that
 * loop over cases reset what the next case relies on.
 */
#include "flip_counter.h"
#include "input/joystick_input.h"
#include "input_helpers.h"
#include "screen/screen_drawing.h"
#include "screen_probe.h"
#include "temp_tree.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Three real directories, e0 to e2, shown with the arrow on e0: an
// activation would show as a change of directory.
class PollInput : public BrowserInDirs {
protected:
    PollInput() : BrowserInDirs({"e0", "e1", "e2"}) {}

    void SetUp() override
    {
        // The base set-up comes first, as it puts the browser on screen; zeroing the counter
        // afterwards leaves it to count the test's own flips.
        BrowserInDirs::SetUp();
        flip_count = 0;
    }

    // Paints the arrow out, so a step that draws it shows.
    void erase_arrow()
    {
        // draw_text takes its row from the state, so text_row has to point at the arrow before it
        // is overdrawn in the background colour. That drawing flips too, hence the reset at the
        // end.
        state.text_row = state.cursor_row;
        draw_text("->", &state, state.colours[COLOUR_BACKGROUND]);
        ASSERT_TRUE(arrow_rows(state.screen).empty());
        flip_count = 0;
    }
};

}  // namespace

TEST_F(PollInput, EmptyQueueReturnsZeroAndDrawsNothing)
{
    if (!ready)
        return;
    EXPECT_EQ(poll(), 0);
    EXPECT_EQ(flip_count, 0);
    EXPECT_EQ(state.cursor_row, 2);
    EXPECT_EQ(flags_set(state), "");
}

TEST_F(PollInput, PressOfQuitAloneReturnsOneWithoutDrawing)
{
    if (!ready)
        return;
    push_press(GP2X_BUTTON_START);
    EXPECT_EQ(poll(), 1);
    EXPECT_EQ(state.quit, 1);
    EXPECT_EQ(state.button, GP2X_BUTTON_START);
    EXPECT_EQ(flip_count, 0) << "a step that returns 1 draws no arrow";
}

// The press runs a step that returns 1 and draws nothing; the release then clears quit, and its
// step draws the arrow and returns 0, which is the result of the call.
TEST_F(PollInput, PressAndReleaseOfQuitInOneCallCarriesOn)
{
    if (!ready)
        return;
    push_press(GP2X_BUTTON_START);
    push_release(GP2X_BUTTON_START);
    EXPECT_EQ(poll(), 0) << "the release cleared quit before the last step";
    EXPECT_EQ(state.quit, 0);
    EXPECT_EQ(flip_count, 1) << "only the last step drew the arrow";
}

TEST_F(PollInput, QuitHeldThroughALaterEventReturnsOne)
{
    if (!ready)
        return;
    // A button of -1 marks an event that carries no button and is pushed by type alone.
    struct Later {
        const char *what;
        Uint8 type;
        int button;
    };
    const Later cases[] = {
        {"key press", SDL_KEYDOWN, -1},
        {"SDL quit request", SDL_QUIT, -1},
        {"mouse button", SDL_MOUSEBUTTONDOWN, -1},
        {"press of A, which acts on nothing", SDL_JOYBUTTONDOWN, GP2X_BUTTON_A},
        {"release of down", SDL_JOYBUTTONUP, GP2X_BUTTON_DOWN},
    };
    for (const Later &c : cases) {
        // Quit is still set from the previous case, so it is cleared to make this case's own press
        // set it again.
        clear_flags(&state);
        push_press(GP2X_BUTTON_START);
        if (c.button < 0)
            push_of_type(c.type);
        else
            push_button(c.type, c.button);
        EXPECT_EQ(poll(), 1) << c.what;
        EXPECT_EQ(state.quit, 1) << c.what;
    }
    EXPECT_EQ(flip_count, 0);
}

TEST_F(PollInput, OtherEventsChangeNoFlagButRunAStep)
{
    if (!ready)
        return;
    for (Uint8 type : {SDL_KEYDOWN, SDL_QUIT, SDL_MOUSEMOTION}) {
        erase_arrow();
        // 77 is a number none of these events carries, so finding it unchanged shows that the
        // stored button is written for joystick buttons and not for other events.
        state.button = 77;
        push_of_type(type);
        EXPECT_EQ(poll(), 0) << "event type " << int(type) << ": only Start ends the browser";
        EXPECT_EQ(flags_set(state), "") << "event type " << int(type);
        EXPECT_EQ(state.button, 77) << "event type " << int(type);
        EXPECT_EQ(flip_count, 1) << "event type " << int(type);
        EXPECT_EQ(arrow_rows(state.screen), std::vector<int>{2}) << "event type " << int(type);
    }
}

// The arrow starts on row 2: the press moves it to 3, and the key event runs another step with
// down still set, which moves it to 4.
TEST_F(PollInput, HeldButtonActsAgainOnAnyEvent)
{
    if (!ready)
        return;
    push_press(GP2X_BUTTON_DOWN);
    push_of_type(SDL_KEYDOWN);
    EXPECT_EQ(poll(), 0);
    EXPECT_EQ(state.cursor_row, 4) << "down acted on its press and again on the key event";
    EXPECT_EQ(state.down, 1);
    EXPECT_EQ(arrow_rows(state.screen), std::vector<int>{4});
}

TEST_F(PollInput, UnmappedButtonLeavesItsNumberAndNoFlag)
{
    if (!ready)
        return;
    // 200 lies beyond the console's 0 to 18. Even such a number is stored, on release as well as
    // on press.
    for (int button : {int(GP2X_BUTTON_UPLEFT), int(GP2X_BUTTON_A), 200}) {
        for (Uint8 type : {SDL_JOYBUTTONDOWN, SDL_JOYBUTTONUP}) {
            erase_arrow();
            push_button(type, button);
            EXPECT_EQ(poll(), 0);
            EXPECT_EQ(state.button, button);
            EXPECT_EQ(flags_set(state), "") << "button " << button;
            EXPECT_EQ(flip_count, 1) << "button " << button << ": the step still ran";
            EXPECT_EQ(arrow_rows(state.screen), std::vector<int>{2});
        }
    }
}

// The flag is set by hand because a queued press would run its own step, entering e0 and clearing
// activate before the release arrived.
TEST_F(PollInput, ReleaseOf18WhileElevenIsHeldActivatesNothing)
{
    if (!ready)
        return;
    // As right after the press of 11 and of 18, before any step acted.
    state.activate = 1;
    push_release(GP2X_BUTTON_CLICK);
    EXPECT_EQ(poll(), 0);
    EXPECT_EQ(state.activate, 0);
    EXPECT_EQ(current_dir(), root) << "the release cleared activate, so no entry was entered";
    EXPECT_EQ(flip_count, 1);
}

// Down moves the arrow to row 3, which is index 3 + 0 - 2 = 1, so R enters e1. The step clears
// activate itself; no release of R is queued.
TEST_F(PollInput, PressOfActivateEntersTheSelectedEntryOnce)
{
    if (!ready)
        return;
    push_press(GP2X_BUTTON_DOWN);
    push_release(GP2X_BUTTON_DOWN);
    push_press(GP2X_BUTTON_R);
    EXPECT_EQ(poll(), 0);
    EXPECT_EQ(current_dir(), root + "/e1");
    EXPECT_EQ(state.activate, 0);
    EXPECT_EQ(state.cursor_row, 2);
    EXPECT_EQ(state.offset, 0);
    EXPECT_EQ(std::string(listing.path), root + "/e1");
}
