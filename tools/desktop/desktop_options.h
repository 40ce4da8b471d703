// How tavro-desktop was asked to run: set once by its main from the
// command line, read by its window and its launches.
#pragma once

enum LaunchMode {
    LAUNCH_AND_COME_BACK,  // the launcher runs as a child; the browser waits
    LAUNCH_REPLACE,        // --replace: the launcher replaces tavro-desktop
    LAUNCH_DRY_RUN,        // --dry-run: nothing is started
};

const int MIN_SCALE = 1;
const int MAX_SCALE = 4;

struct DesktopOptions {
    int scale = MIN_SCALE;  // each screen pixel an N x N block of the window
    LaunchMode launch = LAUNCH_AND_COME_BACK;
    const char *title = "tavro-desktop";  // the window's
};

extern DesktopOptions desktop_options;
