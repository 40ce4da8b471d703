// Building the harness's scripts (format: README.md in this folder).
#pragma once

#include <string>
#include <vector>

// GP2X controls as SDL joystick 0 reports them.
constexpr int BUTTON_UP = 0;
constexpr int BUTTON_DOWN = 4;
constexpr int BUTTON_START = 8;
constexpr int BUTTON_L = 10;
constexpr int BUTTON_R = 11;
constexpr int BUTTON_X = 14;
constexpr int BUTTON_Y = 15;
constexpr int BUTTON_STICK_PRESS = 18;

struct Script {
    std::vector<std::string> lines;

    Script &press(int button);
    Script &release(int button);
    // Press and release: two steps, one poll_input call each.
    Script &tap(int button, int times = 1);
    // A non-button event: "key", "user" or "quit" (SDL's quit request).
    Script &other(const std::string &kind);
    Script &frame(const std::string &name);
    Script &pause(int ms);
    std::string text() const;
};
