// Checks that several scenarios make of a session's end and its frames.
#pragma once

#include "frames.h"
#include "session.h"

#include <string>
#include <vector>

// A press that started a file: the browser printed "Exec: COMMAND NAME"
// and became the launcher, which ran (the recorder) as COMMAND NAME in
// cwd with tavro's own environment, exited 0, and the script went clean.
// A missing record is a fatal failure: call it inside
// ASSERT_NO_FATAL_FAILURE where nothing after it makes sense without one.
void expect_launched(const Session &session, const std::string &command, const std::string &name,
                     const std::string &cwd);

// The device menu ran from /usr/gp2x as itself alone, with tavro's own
// environment; missing is a fatal failure. `why` says what should have
// handed over.
void expect_menu_ran(const Session &session, const std::string &why = "the menu never ran");

struct ExpectedFrame {
    std::string frame;  // the script's frame name
    ExpectedScreen screen;
};
// Each frame shows its screen; a failure names the frame.
void expect_frames(const Session &session, const std::vector<ExpectedFrame> &frames);
