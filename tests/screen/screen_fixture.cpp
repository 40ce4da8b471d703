/*
 * Sets up the screen and an empty listing before each drawing test, and fills that listing with
 * made-up entries whose kind and name follow from their index alone.
 */
#include "screen_fixture.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

int fixture_kind(int i)
{
    return i % 3 == 0 ? KIND_DIRECTORY : KIND_FILE;
}

std::string fixture_name(int i)
{
    return (fixture_kind(i) == KIND_DIRECTORY ? "DIR " : "FILE ") + std::to_string(i);
}

std::vector<Uint8> pixels_of(SDL_Surface *surface)
{
    SDL_LockSurface(surface);
    const Uint8 *p = static_cast<const Uint8 *>(surface->pixels);
    // pitch is the row length in bytes, with any padding, so the copy covers whole rows.
    std::vector<Uint8> copy(p, p + surface->pitch * surface->h);
    SDL_UnlockSurface(surface);
    return copy;
}

void ScreenTest::SetUp()
{
    static DirListing buffers;
    static bool allocated = alloc_listing(&buffers) == MAX_ENTRIES;
    ASSERT_TRUE(allocated);
    // Copies the pointers, not the buffers: tests share them, and old names stay until
    // overwritten.
    listing = buffers;
    listing.path[0] = '\0';
    listing.count = 0;
    if (!open_test_screen(&state)) {
        // A skip, or a failure already added: either way not the body.
        if (!IsSkipped())
            FAIL() << "no screen to draw on";
        return;
    }
    ASSERT_GE(state.screen->format->BitsPerPixel, 24) << "exact colours need a 24-bit display";
    flip_count = 0;
}

void ScreenTest::fill(const char *path, int count)
{
    strcpy(listing.path, path);
    for (int i = 0; i < count; i++) {
        strcpy(listing.names[i], fixture_name(i).c_str());
        listing.kinds[i] = fixture_kind(i);
    }
    listing.count = count;
}
