#include "input/joystick_input.h"
#include "input_helpers.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

struct ButtonCase {
    int button;
    const char *flag;  // nullptr: the button names no flag
};

// The GP2X buttons the browser answers, and a spread of those it ignores.
const ButtonCase BUTTONS[] = {
    {0, "up"},        {1, nullptr},       {2, nullptr},  {3, nullptr},     {4, "down"},
    {5, nullptr},     {6, nullptr},       {7, nullptr},  {8, "quit"},      {9, nullptr},
    {10, "parent"},   {11, "activate"},   {12, nullptr}, {13, nullptr},    {14, "page_down"},
    {15, "page_up"},  {16, nullptr},      {17, nullptr}, {18, "activate"}, {19, nullptr},
    {20, nullptr},    {100, nullptr},     {254, nullptr}, {255, nullptr},
};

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
        bool named = flag != nullptr && strcmp(flag, f.name) == 0;
        EXPECT_EQ(after.*f.field, named ? value : before) << "button " << button << ", flag " << f.name;
    }
}

}  // namespace

TEST(ButtonTable, PressSetsTheNamedFlagAndReleaseClearsItAndNothingElse)
{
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
    for (Sequence s : {Sequence{11, 18, 18}, Sequence{11, 18, 11}, Sequence{18, 11, 18}, Sequence{18, 11, 11}}) {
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
    state.button = 4;
    set_button_flag(&state, SDL_JOYBUTTONUP);
    expect_only_flag(state, 0, nullptr, 0, 4);
}
