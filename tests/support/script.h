// Building the harness's scripts (format: tests/e2e/README.md).
#pragma once

#include "input/gp2x_buttons.h"

#include <string>
#include <vector>


// A press's or a release's line, as the script holds it and the
// harness's log names the step.
std::string press_line(int button);
std::string release_line(int button);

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
