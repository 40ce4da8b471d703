// Preloaded into both programs of the whole-process bench, tavro and the
// floor, so that both end the same way and report the same figure:
// - SDL_PollEvent hands out one press of Start, then nothing;
// - at exit, the process's own peak RSS (VmHWM in /proc/self/status) is
//   written to $TAVRO_BENCH_RSS. Seen from the bench, wait4 would report
//   the bench's own peak instead.
#include "input/gp2x_buttons.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <dlfcn.h>

extern "C" int SDL_PollEvent(SDL_Event *event)
{
    static bool pressed = false;
    if (pressed || event == nullptr)
        return 0;
    pressed = true;
    memset(event, 0, sizeof *event);
    event->type = SDL_JOYBUTTONDOWN;
    event->jbutton.button = GP2X_BUTTON_START;
    event->jbutton.state = SDL_PRESSED;
    return 1;
}

__attribute__((destructor)) static void report_peak_rss()
{
    const char *path = getenv("TAVRO_BENCH_RSS");
    if (path == nullptr)
        return;
    FILE *status = fopen("/proc/self/status", "r");
    FILE *out = fopen(path, "w");
    char line[256];
    while (status != nullptr && out != nullptr && fgets(line, sizeof line, status) != nullptr)
        if (strncmp(line, "VmHWM:", 6) == 0)
            fputs(line, out);
    if (status != nullptr)
        fclose(status);
    if (out != nullptr)
        fclose(out);
}
