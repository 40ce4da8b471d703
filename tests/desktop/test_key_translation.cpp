// The keyboard layer of tavro-desktop between SDL's real event queue and
// the browser: events pushed with SDL_PushEvent come out of tavro-desktop's
// next_event, and through the browser's own poll_input.
#include "input/joystick_input.h"
#include "input_helpers.h"
#include "joystick_events.h"
#include "screen/screen_drawing.h"
#include "screen_probe.h"
#include "temp_tree.h"

#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

namespace {

SDL_Event key_event(Uint8 type, SDLKey sym)
{
    SDL_Event event;
    memset(&event, 0, sizeof event);
    event.key.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = sym;
    event.key.keysym.scancode = 42;
    return event;
}

SDL_Event plain_event(Uint8 type)
{
    SDL_Event event;
    memset(&event, 0, sizeof event);
    event.type = type;
    return event;
}

// What each key must stand for, as the GP2X numbers its buttons.
struct KeyCase {
    const char *name;
    SDLKey sym;
    int button;
    const char *flags_held;  // after the press's own step
    bool enters;             // the press activated the selected entry
};
const KeyCase KEYS[] = {
    {"Up", SDLK_UP, GP2X_BUTTON_UP, "up=1", false},
    {"Down", SDLK_DOWN, GP2X_BUTTON_DOWN, "down=1", false},
    {"Page Up", SDLK_PAGEUP, GP2X_BUTTON_Y, "page_up=1", false},
    {"Page Down", SDLK_PAGEDOWN, GP2X_BUTTON_X, "page_down=1", false},
    {"Backspace", SDLK_BACKSPACE, GP2X_BUTTON_L, "parent=1", false},
    // The step that follows the press takes activate back at once.
    {"Enter", SDLK_RETURN, GP2X_BUTTON_R, "", true},
    {"keypad Enter", SDLK_KP_ENTER, GP2X_BUTTON_R, "", true},
    {"Space", SDLK_SPACE, GP2X_BUTTON_CLICK, "", true},
    {"Escape", SDLK_ESCAPE, GP2X_BUTTON_START, "quit=1", false},
};

// The browser on one real directory, e0, with the arrow on it: an
// activation shows as a change of directory.
class KeyTranslation : public BrowserInDirs {
protected:
    KeyTranslation() : BrowserInDirs({"e0"}) {}

    void SetUp() override
    {
        BrowserInDirs::SetUp();
        if (ready)
            reset();
    }

    // Back in tmp with the arrow on e0, no flag held, an empty queue.
    void reset()
    {
        ASSERT_EQ(chdir(root.c_str()), 0);
        fill_listing(&listing, root, {"e0"}, KIND_DIRECTORY);
        init_state(&state);
        state.button = -1;
        draw_screen(&state, &listing);
        drain();
    }

    // The next event out of tavro-desktop's next_event; type 0 for none.
    SDL_Event next()
    {
        SDL_Event event;
        memset(&event, 0, sizeof event);
        if (!next_event(&event))
            event.type = 0;
        return event;
    }

    // Through next_event first, so that a press of Start that it handed
    // out does not end the next test's drain; then SDL's queue.
    void drain()
    {
        SDL_Event event;
        while (next_event(&event)) {
        }
        drain_events();
    }
};

}  // namespace

TEST_F(KeyTranslation, KeysComeOutAsTheirButtonsPressedAndReleased)
{
    if (!ready)
        return;
    for (const KeyCase &k : KEYS) {
        SCOPED_TRACE(k.name);
        for (Uint8 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            push_event(key_event(type, k.sym));
            SDL_Event e = next();
            bool down = type == SDL_KEYDOWN;
            EXPECT_EQ(e.type, down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP);
            EXPECT_EQ(e.jbutton.which, 0);
            EXPECT_EQ(e.jbutton.button, k.button);
            EXPECT_EQ(e.jbutton.state, down ? SDL_PRESSED : SDL_RELEASED);
            drain();
        }
    }
}

TEST_F(KeyTranslation, PressSetsTheButtonsFlagAndReleaseClearsIt)
{
    if (!ready)
        return;
    for (const KeyCase &k : KEYS) {
        SCOPED_TRACE(k.name);
        reset();
        push_event(key_event(SDL_KEYDOWN, k.sym));
        EXPECT_EQ(poll(), k.button == GP2X_BUTTON_START ? 1 : 0);
        EXPECT_EQ(state.button, k.button);
        EXPECT_EQ(flags_set(state), k.flags_held);
        EXPECT_EQ(current_dir(), k.enters ? root + "/e0" : root);

        ASSERT_EQ(chdir(root.c_str()), 0);
        push_event(key_event(SDL_KEYUP, k.sym));
        EXPECT_EQ(poll(), 0);
        EXPECT_EQ(state.button, k.button);
        EXPECT_EQ(flags_set(state), "") << "the release clears the flag";
        EXPECT_EQ(current_dir(), root) << "a release activates nothing";
    }
}

TEST_F(KeyTranslation, OtherEventsPassThroughUnchanged)
{
    if (!ready)
        return;
    SDL_Event letter = key_event(SDL_KEYDOWN, SDLK_a);
    letter.key.keysym.mod = KMOD_LSHIFT;
    letter.key.keysym.unicode = 'A';
    SDL_Event joystick = joy_press(GP2X_BUTTON_DOWN);
    SDL_Event user = plain_event(SDL_USEREVENT);
    user.user.code = 7;
    struct Case {
        const char *what;
        SDL_Event event;
    };
    const Case cases[] = {
        {"shifted letter", letter},
        {"release of Left", key_event(SDL_KEYUP, SDLK_LEFT)},
        {"Tab", key_event(SDL_KEYDOWN, SDLK_TAB)},
        {"keypad 8", key_event(SDL_KEYDOWN, SDLK_KP8)},
        {"a real joystick's button", joystick},
        {"mouse button", plain_event(SDL_MOUSEBUTTONDOWN)},
        {"window focus", plain_event(SDL_ACTIVEEVENT)},
        {"user event", user},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        push_event(c.event);
        SDL_Event out = next();
        EXPECT_EQ(memcmp(&out, &c.event, sizeof out), 0) << "type " << int(out.type);
        drain();
    }
}

TEST_F(KeyTranslation, AHeldKeyActsAgainOnEveryOtherKey)
{
    if (!ready)
        return;
    fill_listing(&listing, root, {"a", "b", "c", "d", "e", "f"}, KIND_FILE);
    const struct {
        const char *what;
        SDL_Event event;
        int row;
        const char *flags;
    } steps[] = {
        {"press of Down", key_event(SDL_KEYDOWN, SDLK_DOWN), 3, "down=1"},
        {"press of A", key_event(SDL_KEYDOWN, SDLK_a), 4, "down=1"},
        {"release of A", key_event(SDL_KEYUP, SDLK_a), 5, "down=1"},
        {"release of Down", key_event(SDL_KEYUP, SDLK_DOWN), 5, ""},
        {"press of A again", key_event(SDL_KEYDOWN, SDLK_a), 5, ""},
    };
    for (const auto &s : steps) {
        push_event(s.event);
        EXPECT_EQ(poll(), 0) << s.what;
        EXPECT_EQ(state.cursor_row, s.row) << s.what;
        EXPECT_EQ(flags_set(state), s.flags) << s.what;
        EXPECT_EQ(arrow_rows(state.screen), std::vector<int>{s.row}) << s.what;
    }
}

TEST_F(KeyTranslation, QuitRequestIsAPressOfStartThatIsNeverReleased)
{
    if (!ready)
        return;
    push_event(plain_event(SDL_QUIT));
    SDL_Event e = next();
    EXPECT_EQ(e.type, SDL_JOYBUTTONDOWN);
    EXPECT_EQ(e.jbutton.button, GP2X_BUTTON_START);
    EXPECT_EQ(e.jbutton.state, SDL_PRESSED);

    reset();
    push_event(plain_event(SDL_QUIT));
    EXPECT_EQ(poll(), 1);
    EXPECT_EQ(flags_set(state), "quit=1");
    push_event(plain_event(SDL_MOUSEMOTION));
    EXPECT_EQ(poll(), 1) << "Start stays held";
}

// Whatever follows a press of Start in the queue waits for a later
// drain, so the press's own step ends the call with 1: a tap taken in
// one drain still leaves, and later events act on nothing.
TEST_F(KeyTranslation, APressOfStartEndsTheDrain)
{
    if (!ready)
        return;
    fill_listing(&listing, root, {"a", "b", "c"}, KIND_FILE);
    SDL_Event joystick_press = joy_press(GP2X_BUTTON_START);
    SDL_Event joystick_release = joy_release(GP2X_BUTTON_START);
    struct Case {
        const char *what;
        std::vector<SDL_Event> events;
        Uint8 left_type;  // the event still queued afterwards
        int left_button;
    };
    const Case cases[] = {
        {"Escape tapped", {key_event(SDL_KEYDOWN, SDLK_ESCAPE), key_event(SDL_KEYUP, SDLK_ESCAPE)},
         SDL_JOYBUTTONUP, GP2X_BUTTON_START},
        {"quit request, then Down", {plain_event(SDL_QUIT), key_event(SDL_KEYDOWN, SDLK_DOWN)},
         SDL_JOYBUTTONDOWN, GP2X_BUTTON_DOWN},
        {"joystick Start tapped", {joystick_press, joystick_release}, SDL_JOYBUTTONUP, GP2X_BUTTON_START},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        init_state(&state);
        for (const SDL_Event &e : c.events)
            push_event(e);
        EXPECT_EQ(poll(), 1);
        EXPECT_EQ(flags_set(state), "quit=1");
        EXPECT_EQ(state.cursor_row, 2);
        SDL_Event left = next();
        EXPECT_EQ(left.type, c.left_type);
        EXPECT_EQ(left.jbutton.button, c.left_button);
        drain();
    }
}

TEST_F(KeyTranslation, AnEmptyQueueWaitsTenMillisecondsBeforeItAnswers)
{
    if (!ready)
        return;
    // The monotonic clock in nanoseconds: SDL_GetTicks counts whole
    // milliseconds, and a wait of 10 ms could read as 9.
    using std::chrono::steady_clock;
    for (int i = 0; i < 5; i++) {
        steady_clock::time_point start = steady_clock::now();
        EXPECT_EQ(poll(), 0);
        EXPECT_GE(steady_clock::now() - start, std::chrono::milliseconds(10));
    }
}
