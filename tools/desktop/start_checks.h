// What tavro-desktop makes sure of in its start folder before the
// browser starts, so that a PC user gets one clear line instead of the
// console's hand-over to its menu.
#pragma once

// Each returns 1 when the start can go on, or prints one line on stderr
// and returns 0. dir is the start folder, for the messages.
// The font opens as the browser opens it, with its own open_font.
int require_font(const char *dir);
// SDL's x11 driver unless SDL_VIDEODRIVER names another; starts SDL's
// video, which the browser then finds running.
int require_display();
// Prints a note without tavro.conf; the start goes on either way.
void note_rules(const char *dir);
