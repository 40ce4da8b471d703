// Running a program in a window on an X server of this test process's
// own, and driving it as a user would: real key events from xdotool,
// the window manager's close request, signals, and the screen as the
// server shows it.
#pragma once

#include "child.h"
#include "frames.h"

#include <X11/Xlib.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

// The programs run on an Xvfb started for this test process alone
// (24-bit, no reset, large enough for a window at --scale 4), so that the keys sent there reach no other test's
// window and no other window covers the one under test.

// Call first in a test: starts that server and finds xdotool; false
// (after skipping, or failing when TAVRO_REQUIRE_DISPLAY is set) when
// this machine cannot run these tests.
bool desktop_tests_can_run();

struct WindowProgram {
    pid_t pid = -1;   // -1 once it has ended
    int status = -1;  // its wait status then
    Window window = 0;
    std::string out_path, err_path;  // its stdout and stderr
    TempDir files;
    // Set before start: its stdout is a terminal (a raw pty), and out()
    // what the terminal got.
    bool stdout_terminal = false;
    Terminal terminal;
    mutable std::string terminal_out;

    WindowProgram() = default;
    WindowProgram(const WindowProgram &) = delete;
    WindowProgram &operator=(const WindowProgram &) = delete;
    // Ends it with SIGKILL if it still runs.
    ~WindowProgram();

    // Starts argv[0] (no PATH search) in cwd on the private display.
    bool start(const std::vector<std::string> &argv, const std::string &cwd);
    // Waits for its mapped top-level window and gives it the keyboard.
    ::testing::AssertionResult wait_for_window();
    // Grabs the window's pixels until they show the expected screen, or
    // a timeout passes; the failure holds the last difference.
    ::testing::AssertionResult wait_for_screen(const ExpectedScreen &expected);
    // The window's pixels as the server shows them now, as a BMP file:
    // 320x240 times scale, from the window's top-left corner.
    std::string grab(const std::string &name, int scale = 1);
    // Real key presses and releases (xdotool key, XTEST) for each keysym
    // name, such as "Down" or "BackSpace".
    ::testing::AssertionResult keys(const std::vector<std::string> &names);
    // Any other xdotool command on the private display, such as
    // {"keydown", "Down"} or {"mousemove", "100", "100"}.
    ::testing::AssertionResult xdotool(const std::vector<std::string> &args);
    // The window's title (WM_NAME).
    std::string title();
    // The window's width and height.
    std::pair<int, int> size();
    // Whether the mouse cursor shows any pixel while the pointer stands
    // over the window (XFixes).
    bool cursor_shown();
    // What a window manager sends for the close button.
    void request_close();
    // Sends sig to the program while it runs. Never kill(pid) by hand:
    // once it has ended pid is -1, and kill(-1) signals every process
    // there is, the test run's own shell and CI's included.
    ::testing::AssertionResult signal(int sig);
    // Waits up to ms for the program to end; false if it still runs.
    bool wait_exit(int ms);
    bool running();
    std::string out() const;
    std::string err() const;
};

// Whether a wait status is a normal exit with this code.
bool exited_with(int status, int code);
