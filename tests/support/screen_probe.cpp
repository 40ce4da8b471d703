/*
 * Opens the one screen and font that the tests share, and reads colours back from surfaces.
 * open_test_screen must succeed before a test draws through its state. The counting functions all
 * come down to pixel_at, which turns a stored pixel of any depth into RGB for comparison.
 */
#include "screen_probe.h"
#include "console.h"

#include "screen/screen_drawing.h"

#include <cstdlib>
#include <gtest/gtest.h>

std::string vera_path()
{
    return TAVRO_VERA_TTF;
}

// An Xvfb started without -noreset refuses clients for a moment after its
// last one leaves, as another test process may just have. Connecting
// first, with a few tries, leaves SDL's video up for open_display.
static void wait_for_display()
{
    // Waits about five seconds in all at most; if every try fails, open_display is still called.
    for (int i = 0; i < 50 && SDL_Init(SDL_INIT_VIDEO) != 0; i++)
        SDL_Delay(100);
}

bool open_test_screen(BrowserState *state)
{
    const char *display = getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        if (getenv("TAVRO_REQUIRE_DISPLAY") != nullptr) {
            ADD_FAILURE() << "no X display, but TAVRO_REQUIRE_DISPLAY is set";
            return false;
        }
        // Records a skip without returning, as GTEST_SKIP would return no value from a bool
        // function.
        GTEST_MESSAGE_("no X display: scripts/test runs these tests under Xvfb",
                       ::testing::TestPartResult::kSkip);
        return false;
    }
    // SDL keeps one display per process; open it once for all tests.
    static SDL_Surface *screen = (wait_for_display(), open_display());
    // Tried once per process: if either fails to open, the null is kept and later calls fail too.
    static TTF_Font *font = screen != nullptr ? open_font(vera_path().c_str()) : nullptr;
    if (screen == nullptr || font == nullptr) {
        ADD_FAILURE() << "display or font did not open: " << SDL_GetError();
        return false;
    }
    state->screen = screen;
    state->font = font;
    init_state(state);
    return true;
}

Rgb pixel_at(SDL_Surface *surface, int x, int y)
{
    SDL_LockSurface(surface);
    const SDL_PixelFormat *f = surface->format;
    const Uint8 *p = static_cast<const Uint8 *>(surface->pixels) + y * surface->pitch + x * f->BytesPerPixel;
    Uint32 value = 0;
    // One-byte pixels are palette indexes or packed colours; SDL_GetRGB below resolves both
    // through the format.
    switch (f->BytesPerPixel) {
    case 1: value = *p; break;
    case 2: value = *reinterpret_cast<const Uint16 *>(p); break;
    case 3: value = static_cast<Uint32>(p[0] | p[1] << 8 | p[2] << 16); break;
    default: value = *reinterpret_cast<const Uint32 *>(p); break;
    }
    SDL_UnlockSurface(surface);
    Uint8 r, g, b;
    SDL_GetRGB(value, surface->format, &r, &g, &b);
    return {r, g, b};
}

int count_colour(SDL_Surface *surface, int x, int y, int w, int h, Rgb colour)
{
    int count = 0;
    // Clips the rectangle to the surface: x = -2 with w = 5 counts columns 0 to 2.
    for (int yy = std::max(y, 0); yy < std::min(y + h, surface->h); yy++)
        for (int xx = std::max(x, 0); xx < std::min(x + w, surface->w); xx++)
            if (pixel_at(surface, xx, yy) == colour)
                count++;
    return count;
}

int count_on_row(SDL_Surface *surface, int col, int row, Rgb colour)
{
    // Covers the row from this column to the surface's right edge.
    int x = col * console::CELL_WIDTH;
    return count_colour(surface, x, row * console::CELL_HEIGHT, surface->w - x, console::CELL_HEIGHT, colour);
}
