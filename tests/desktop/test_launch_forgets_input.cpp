// After a program that tavro-desktop started and waited for has ended, no
// button counts as held: neither the one that started it, nor one held
// since before, nor one pressed while it ran. Otherwise the next event of
// any kind, a mouse motion as well, would act on the flag: a held L would
// start the second entry again, a held Start would quit. The browser runs
// in this process, on tavro-desktop's events and launch, with real
// children.
#include "input/gp2x_buttons.h"
#include "input/joystick_input.h"
#include "input_helpers.h"
#include "joystick_events.h"
#include "screen/screen_drawing.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Two scripts under a rule, listed as files: L starts the second, R and
// the stick press the first, where the arrow stands. Each notes its run.
class LaunchForgetsInput : public BrowserInDirs {
protected:
    LaunchForgetsInput() : BrowserInDirs({}) {}

    void SetUp() override
    {
        BrowserInDirs::SetUp();
        if (!ready)
            return;
        write_file(tmp / "tavro.conf", "sh /bin/sh\n");
        write_file(tmp / "first.sh", "echo first >> runs\n");
        write_file(tmp / "second.sh", "echo second >> runs\n");
        ASSERT_EQ(load_rules("tavro.conf", &rules), 1);
        loaded = true;
        reset();
    }

    // The arrow on the first entry, no flag set, nothing run yet, an
    // empty queue.
    void reset()
    {
        ASSERT_TRUE(unlink((tmp / "runs").c_str()) == 0 || errno == ENOENT);
        fill_listing(&listing, root, {"first.sh", "second.sh"}, KIND_FILE);
        init_state(&state);
        state.button = -1;
        draw_screen(&state, &listing);
        drain_events();
    }

    void TearDown() override
    {
        if (loaded)
            free_rules(&rules);
    }

    std::string runs()
    {
        struct stat st;
        return stat((tmp / "runs").c_str(), &st) == 0 ? read_file(tmp / "runs") : "";
    }

    bool loaded = false;
};

}  // namespace

TEST_F(LaunchForgetsInput, NoButtonActsAgainAfterTheChild)
{
    if (!ready)
        return;
    struct Case {
        const char *what;
        // Queued at once: the first press starts a child, and the rest
        // are what the child's run leaves in the queue.
        std::vector<int> presses;
        const char *ran;
    };
    const Case cases[] = {
        {"L, held: it starts the second entry", {GP2X_BUTTON_L}, "second\n"},
        {"R, held", {GP2X_BUTTON_R}, "first\n"},
        {"the stick press, held", {GP2X_BUTTON_CLICK}, "first\n"},
        {"L pressed while the child runs", {GP2X_BUTTON_R, GP2X_BUTTON_L}, "first\n"},
        {"R pressed while the child runs", {GP2X_BUTTON_CLICK, GP2X_BUTTON_R}, "first\n"},
        {"the stick pressed while the child runs", {GP2X_BUTTON_R, GP2X_BUTTON_CLICK}, "first\n"},
        {"Start pressed while the child runs", {GP2X_BUTTON_R, GP2X_BUTTON_START}, "first\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        for (int button : c.presses)
            push_press(button);
        EXPECT_EQ(poll(), 0) << "the drain that ran the child ended the browser";
        EXPECT_EQ(runs(), c.ran);
        EXPECT_EQ(flags_set(state), "") << "a button still counts as held";
        int row = state.cursor_row;

        // The buttons' releases came while the child ran and were dropped
        // with it; any event now runs a step.
        push_of_type(SDL_MOUSEMOTION);
        EXPECT_EQ(poll(), 0) << "the browser quit on the next event";
        push_of_type(SDL_MOUSEMOTION);
        EXPECT_EQ(poll(), 0) << "the browser quit on a later event";
        EXPECT_EQ(runs(), c.ran) << "a program started again by itself";
        EXPECT_EQ(state.cursor_row, row) << "the arrow moved by itself";
    }
}

// The same for every flag, also those that no event can leave set when
// a launch begins (the step that activates takes R's back first): after
// a child, tavro-desktop's run_launcher hands back a state with none set.
TEST_F(LaunchForgetsInput, EveryFlagSetWhenALaunchBeginsIsClearedWhenItEnds)
{
    if (!ready)
        return;
    for (const FlagField &f : FLAG_FIELDS)
        state.*f.field = 1;
    EXPECT_EQ(run_launcher(&state, "/bin/sh", "first.sh"), 1);
    EXPECT_EQ(runs(), "first\n");
    EXPECT_EQ(flags_set(state), "");
}
