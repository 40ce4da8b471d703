// What the console needs from start-up beyond a window: joystick 0, which
// is where every button comes from, and a hidden mouse cursor. Runs on
// SDL's dummy video driver; SDL_JoystickOpen is wrapped at link time.
#include "screen/screen_drawing.h"
#include "console.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <vector>

namespace {

struct JoystickOpen {
    int index;
    bool joystick_up;  // the joystick subsystem was running at the call
};

std::vector<JoystickOpen> joystick_opens;

}  // namespace

extern "C" SDL_Joystick *__real_SDL_JoystickOpen(int index);

extern "C" SDL_Joystick *__wrap_SDL_JoystickOpen(int index)
{
    joystick_opens.push_back({index, SDL_WasInit(SDL_INIT_JOYSTICK) != 0});
    return __real_SDL_JoystickOpen(index);
}

TEST(OpenDisplay, StartsVideoAndJoystickOpensJoystickZeroAndHidesTheCursor)
{
    ASSERT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u) << "SDL must start inside open_display";
    SDL_Surface *screen = open_display();
    ASSERT_NE(screen, nullptr) << SDL_GetError();

    EXPECT_EQ(screen->w, console::SCREEN_WIDTH);
    EXPECT_EQ(screen->h, console::SCREEN_HEIGHT);
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "video is not running";
    EXPECT_NE(SDL_WasInit(SDL_INIT_JOYSTICK), 0u) << "no joystick subsystem: no button would ever arrive";
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE) << "the mouse cursor is shown";

    ASSERT_EQ(joystick_opens.size(), 1u) << "joystick 0 must be opened exactly once";
    EXPECT_EQ(joystick_opens[0].index, 0);
    EXPECT_TRUE(joystick_opens[0].joystick_up) << "joystick opened before its subsystem started";
}
