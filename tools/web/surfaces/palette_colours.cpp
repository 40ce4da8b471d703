/*
 * Turns colours into pixel values and back, and reads and writes single pixels for blits and
 * fills. With a palette a pixel is an index; without one it holds the channels packed by mask,
 * shift and loss. A blit goes through a plain colour between the two formats, so 8-bit and 32-bit
 * surfaces can be mixed. Coordinates are not checked here: callers clip them first.
 */
#include "web_surfaces.h"

int SDL_SetColors(SDL_Surface *surface, SDL_ColorIn *colors, int firstcolor, int ncolors)
{
    SDL_Palette *palette = surface->format->palette;
    if (palette == nullptr || firstcolor < 0)
        return 0;
    // Colours past the palette's end are dropped: 10 colours from index 250 of 256 set 6, and the
    // answer is 0.
    int set = 0;
    for (int i = 0; i < ncolors && firstcolor + i < palette->ncolors; i++, set++)
        palette->colors[firstcolor + i] = colors[i];
    // 1 when every colour asked for was set, as SDL 1.2 answers.
    return set == ncolors ? 1 : 0;
}

// The unnamed argument chooses between SDL 1.2's logical and physical palettes; a surface here has
// just one.
int SDL_SetPalette(SDL_Surface *surface, int, SDL_ColorIn *colors, int firstcolor, int ncolors)
{
    return SDL_SetColors(surface, colors, firstcolor, ncolors);
}

// The nearest palette colour (the first of equals) on a palette surface;
// else the colour packed by the masks, with every alpha bit set.
Uint32 SDL_MapRGB(const SDL_PixelFormat *format, Uint8 r, Uint8 g, Uint8 b)
{
    const SDL_Palette *palette = format->palette;
    if (palette != nullptr) {
        Uint32 best = 0;
        long best_distance = -1;
        for (int i = 0; i < palette->ncolors; i++) {
            const SDL_Color &c = palette->colors[i];
            long dr = c.r - r, dg = c.g - g, db = c.b - b;
            long distance = dr * dr + dg * dg + db * db;
            if (best_distance < 0 || distance < best_distance) {
                best = static_cast<Uint32>(i);
                best_distance = distance;
            }
        }
        return best;
    }
    // With the default XRGB masks no bits are lost, and 0x12, 0x34, 0x56 pack to 0x123456.
    return static_cast<Uint32>(r >> format->Rloss) << format->Rshift |
           static_cast<Uint32>(g >> format->Gloss) << format->Gshift |
           static_cast<Uint32>(b >> format->Bloss) << format->Bshift | format->Amask;
}

namespace {

// A channel's bits widened back to 8, as SDL 1.2's SDL_GetRGB does.
Uint8 widen(Uint32 pixel, Uint32 mask, Uint8 shift, Uint8 loss)
{
    Uint32 v = (pixel & mask) >> shift;
    // The channel's top bits are repeated in the low ones, so full stays full: 5 bits of 31 lose
    // 3, giving 248 + 7 = 255.
    return static_cast<Uint8>((v << loss) + (loss == 0 ? 0 : v >> (8 - 2 * loss)));
}

}  // namespace

SDL_Color pixel_colour(const SDL_PixelFormat *format, Uint32 pixel)
{
    if (format->palette != nullptr)
        return format->palette->colors[pixel & 0xFF];
    SDL_Color colour;
    colour.r = widen(pixel, format->Rmask, format->Rshift, format->Rloss);
    colour.g = widen(pixel, format->Gmask, format->Gshift, format->Gloss);
    colour.b = widen(pixel, format->Bmask, format->Bshift, format->Bloss);
    colour.unused = 0;
    return colour;
}

Uint32 read_pixel(const SDL_Surface *surface, int x, int y)
{
    // The pitch counts bytes, so the row is found before the cast that makes x count 32-bit
    // pixels.
    const Uint8 *row = static_cast<const Uint8 *>(surface->pixels) + y * surface->pitch;
    if (surface->format->BytesPerPixel == 1)
        return row[x];
    return reinterpret_cast<const Uint32 *>(row)[x];
}

void write_pixel(SDL_Surface *surface, int x, int y, Uint32 pixel)
{
    Uint8 *row = static_cast<Uint8 *>(surface->pixels) + y * surface->pitch;
    if (surface->format->BytesPerPixel == 1)
        row[x] = static_cast<Uint8>(pixel);
    else
        reinterpret_cast<Uint32 *>(row)[x] = pixel;
}
