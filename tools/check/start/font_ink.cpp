/*
 * Measures a text's visible ink by rendering it, blitting it onto a surface filled with the ground
 * colour, and counting the pixels that no longer match that fill.
 */
#include "start/font_ink.h"

// A 32-bit surface of the rendered text's size, every pixel the ground's.
static SDL_Surface *ground_under(const SDL_Surface *rendered, uint32_t ground, Uint32 *pixel)
{
    SDL_Surface *under = SDL_CreateRGBSurface(SDL_SWSURFACE, rendered->w, rendered->h, 32, 0x00FF0000, 0x0000FF00,
                                              0x000000FF, 0);
    if (under == nullptr)
        return nullptr;
    // Mapped through this surface's own format, so the caller can compare raw pixels with the fill
    // exactly.
    SDL_Color colour = unpack_colour(ground);
    *pixel = SDL_MapRGB(under->format, colour.r, colour.g, colour.b);
    SDL_FillRect(under, nullptr, *pixel);
    return under;
}

static long pixels_other_than(SDL_Surface *surface, Uint32 pixel)
{
    long count = 0;
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h; y++) {
        // The pitch is in bytes and may exceed w * 4, so the row is found by byte before the cast.
        const Uint32 *row = reinterpret_cast<const Uint32 *>(static_cast<const Uint8 *>(surface->pixels) +
                                                             static_cast<long>(y) * surface->pitch);
        for (int x = 0; x < surface->w; x++)
            count += row[x] != pixel;
    }
    SDL_UnlockSurface(surface);
    return count;
}

long text_ink(TTF_Font *font, const char *text, uint32_t ink, uint32_t ground)
{
    SDL_Surface *rendered = render_text(font, text, unpack_colour(ink));
    if (rendered == nullptr)
        return NO_SURFACE;
    Uint32 pixel = 0;
    SDL_Surface *under = ground_under(rendered, ground, &pixel);
    // Stays so when no ground surface can be made, which keeps that case apart from a count of 0.
    long count = NOT_MEASURED;
    if (under != nullptr) {
        SDL_Rect where = {0, 0, 0, 0};
        SDL_UpperBlit(rendered, nullptr, under, &where);
        count = pixels_other_than(under, pixel);
        SDL_FreeSurface(under);
    }
    SDL_FreeSurface(rendered);
    return count;
}
