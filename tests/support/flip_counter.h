// Counts SDL_Flip calls: tests that link this are built with
// -Wl,--wrap=SDL_Flip, so every flip of the browser passes through here.
#pragma once

extern int flip_count;
