// What tavro-desktop makes sure of in its start folder before the
// browser starts, so that a PC user gets one clear line instead of the
// console's hand-over to its menu or a hang.
#pragma once

// Each returns 1 when the start can go on, or prints one line on stderr
// and returns 0; require_rules may also print a note and go on. dir is the
// start folder, for the messages.
// Vera.ttf must be a regular file that can be read, and then open as the
// browser opens it, with its own open_font.
int require_font(const char *dir);
// SDL's x11 driver unless SDL_VIDEODRIVER names another; starts SDL's
// video, which the browser then finds running.
int require_display();
// A tavro.conf that gives no rules gets a note and the start goes on;
// one that tavro would wait on to read (a FIFO, a terminal) stops it.
int require_rules(const char *dir);
