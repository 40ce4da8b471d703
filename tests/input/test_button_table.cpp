/*
 * Checks how a joystick button number becomes a flag in BrowserState, by calling set_button_flag
 * directly with no event queue or screen. One table ties the button names to their numbers and
 * another ties buttons to the flags they drive. The tests store the number in the state, make the
 * call, then compare the flags through FLAG_FIELDS, so a change to the wrong flag shows as well as
 * a missing one.
 */
#include "input/joystick_input.h"
#include "input_helpers.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

// The number is a plain int so that rows such as 255, which no Gp2xButton name covers, fit in the
// table. The flag has to be spelled as in FLAG_FIELDS, since it is matched by strcmp.
struct ButtonCase {
    int button;
    const char *flag;  // nullptr: the button names no flag
};

// The GP2X buttons the browser answers, and a spread of those it ignores.
const ButtonCase BUTTONS[] = {
    {GP2X_BUTTON_UP, "up"},
    {GP2X_BUTTON_UPLEFT, nullptr},
    {GP2X_BUTTON_LEFT, nullptr},
    {GP2X_BUTTON_DOWNLEFT, nullptr},
    {GP2X_BUTTON_DOWN, "down"},
    {GP2X_BUTTON_DOWNRIGHT, nullptr},
    {GP2X_BUTTON_RIGHT, nullptr},
    {GP2X_BUTTON_UPRIGHT, nullptr},
    {GP2X_BUTTON_START, "quit"},
    {GP2X_BUTTON_SELECT, nullptr},
    {GP2X_BUTTON_L, "parent"},
    {GP2X_BUTTON_R, "activate"},
    {GP2X_BUTTON_A, nullptr},
    {GP2X_BUTTON_B, nullptr},
    {GP2X_BUTTON_X, "page_down"},
    {GP2X_BUTTON_Y, "page_up"},
    {GP2X_BUTTON_VOLUP, nullptr},
    {GP2X_BUTTON_VOLDOWN, nullptr},
    {GP2X_BUTTON_CLICK, "activate"},
    // Numbers that no GP2X button has.
    {19, nullptr},
    {20, nullptr},
    {100, nullptr},
    {254, nullptr},
    {255, nullptr},
};

// The console's numbering, as SDL reports its controls on joystick 0:
// the one place where the numbers are written out.
struct ConsoleNumber {
    Gp2xButton button;
    int number;
    const char *control;
};

// The other table uses the button names, so a renumbered enum could still pass there; the literal
// numbers here catch it. A button added to the enum needs a row here and a new total in the test
// below.
const ConsoleNumber CONSOLE_NUMBERS[] = {
    {GP2X_BUTTON_UP, 0, "stick up"},
    {GP2X_BUTTON_UPLEFT, 1, "stick up-left"},
    {GP2X_BUTTON_LEFT, 2, "stick left"},
    {GP2X_BUTTON_DOWNLEFT, 3, "stick down-left"},
    {GP2X_BUTTON_DOWN, 4, "stick down"},
    {GP2X_BUTTON_DOWNRIGHT, 5, "stick down-right"},
    {GP2X_BUTTON_RIGHT, 6, "stick right"},
    {GP2X_BUTTON_UPRIGHT, 7, "stick up-right"},
    {GP2X_BUTTON_START, 8, "Start"},
    {GP2X_BUTTON_SELECT, 9, "Select"},
    {GP2X_BUTTON_L, 10, "L"},
    {GP2X_BUTTON_R, 11, "R"},
    {GP2X_BUTTON_A, 12, "A"},
    {GP2X_BUTTON_B, 13, "B"},
    {GP2X_BUTTON_X, 14, "X"},
    {GP2X_BUTTON_Y, 15, "Y"},
    {GP2X_BUTTON_VOLUP, 16, "volume up"},
    {GP2X_BUTTON_VOLDOWN, 17, "volume down"},
    {GP2X_BUTTON_CLICK, 18, "stick press"},
};

// Everything but the flags is zero, the screen pointer included, so this state suits
// set_button_flag but not a call that draws.
BrowserState state_with_all_flags(int value)
{
    BrowserState state;
    memset(&state, 0, sizeof state);
    for (const FlagField &f : FLAG_FIELDS)
        state.*f.field = value;
    return state;
}

// Every flag's value after the call, against `before` with at most the
// named flag changed to `value`.
void expect_only_flag(const BrowserState &after, int before, const char *flag, int value, int button)
{
    for (const FlagField &f : FLAG_FIELDS) {
        // The null test comes first because strcmp must not be given a null pointer; with no flag
        // named, all the fields have to keep their old value.
        bool named = flag != nullptr && strcmp(flag, f.name) == 0;
        EXPECT_EQ(after.*f.field, named ? value : before) << "button " << button << ", flag " << f.name;
    }
}

}  // namespace

TEST(ButtonNumbers, AreTheConsolesOwn)
{
    for (const ConsoleNumber &c : CONSOLE_NUMBERS)
        EXPECT_EQ(static_cast<int>(c.button), c.number) << c.control;
    EXPECT_EQ(GP2X_BUTTON_COUNT, 19);
}

TEST(ButtonTable, PressSetsTheNamedFlagAndReleaseClearsItAndNothingElse)
{
    // The press starts from all zeros and the release from all ones, so a stray write shows in
    // both directions. For GP2X_BUTTON_X the press must turn page_down from 0 to 1 with the rest
    // at 0, and the release must turn it from 1 to 0 with the rest at 1. The return value is 0 for
    // Start too: quitting is not reported by this call.
    for (const ButtonCase &c : BUTTONS) {
        BrowserState state = state_with_all_flags(0);
        state.button = c.button;
        EXPECT_EQ(set_button_flag(&state, SDL_JOYBUTTONDOWN), 0);
        expect_only_flag(state, 0, c.flag, 1, c.button);
        EXPECT_EQ(state.button, c.button) << "the number is the caller's to store";

        state = state_with_all_flags(1);
        state.button = c.button;
        EXPECT_EQ(set_button_flag(&state, SDL_JOYBUTTONUP), 0);
        expect_only_flag(state, 1, c.flag, 0, c.button);
    }
}

TEST(ButtonTable, ActivateCountsNoButtonsEitherReleaseClearsIt)
{
    struct Sequence {
        int first, second, released;
    };
    // R and CLICK share the activate flag, which holds 0 or 1 and not a count: the second press
    // leaves it at 1, and the first release drops it to 0. The four sequences pair both press
    // orders with both releases.
    const int R = GP2X_BUTTON_R, CLICK = GP2X_BUTTON_CLICK;
    for (Sequence s : {Sequence{R, CLICK, CLICK}, Sequence{R, CLICK, R}, Sequence{CLICK, R, CLICK}, Sequence{CLICK, R, R}}) {
        BrowserState state = state_with_all_flags(0);
        state.button = s.first;
        set_button_flag(&state, SDL_JOYBUTTONDOWN);
        state.button = s.second;
        set_button_flag(&state, SDL_JOYBUTTONDOWN);
        EXPECT_EQ(state.activate, 1);
        state.button = s.released;
        set_button_flag(&state, SDL_JOYBUTTONUP);
        EXPECT_EQ(state.activate, 0) << "press " << s.first << ", press " << s.second << ", release "
                                     << s.released << ": the other button is still held";
    }
}

TEST(ButtonTable, ReleaseOfAButtonNeverSeenPressedLeavesItsFlagAtZero)
{
    BrowserState state = state_with_all_flags(0);
    state.button = GP2X_BUTTON_DOWN;
    set_button_flag(&state, SDL_JOYBUTTONUP);
    expect_only_flag(state, 0, nullptr, 0, GP2X_BUTTON_DOWN);
}
