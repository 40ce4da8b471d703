#include "ttf_on_freetype.h"

#include <cstdlib>
#include <cstring>

namespace {

// One mono bitmap row's bit, leftmost pixel in the top bit.
int bit_set(const unsigned char *row, int column)
{
    return (row[column / 8] >> (7 - column % 8)) & 1;
}

// The glyph's set bits as palette index 1, clipped to the surface. Clear
// bits leave what is there: kerned neighbours overlap.
void draw_glyph(SDL_Surface *surface, const CachedGlyph *glyph, int x, int y)
{
    for (int r = 0; r < glyph->bits_rows; ++r) {
        int row = y + r;
        if (row < 0 || row >= surface->h)
            continue;
        const unsigned char *bits = glyph->bits + r * glyph->bits_pitch;
        Uint8 *pixels = static_cast<Uint8 *>(surface->pixels) + row * surface->pitch;
        for (int c = 0; c < glyph->bits_width; ++c) {
            int column = x + c;
            if (column >= 0 && column < surface->w && bit_set(bits, c))
                pixels[column] = 1;
        }
    }
}

#ifndef __EMSCRIPTEN__
// Whether SDL_ttf 2.0.11 writes this glyph outside the surface's pixels.
// It moves the text right only for a first glyph that starts left of 0
// (`first_shift`), places every glyph there plus its left edge, and cuts
// its rows to the surface but not its columns: a glyph far left of its
// pen, in a damaged font, is written before the pixels begin (or past
// their end), and the process that draws dies of it.
int written_outside(const SDL_Surface *surface, const TextWalk *walk, int first_shift)
{
    const CachedGlyph *glyph = walk->glyph;
    long x = walk->left + first_shift;
    long columns = glyph->bits_width < glyph->width ? glyph->bits_width : glyph->width;
    long end = static_cast<long>(surface->pitch) * surface->h;
    for (int r = 0; r < glyph->bits_rows; ++r) {
        int row = walk->top_row + r;
        if (row < 0 || row >= surface->h)
            continue;
        long start = static_cast<long>(row) * surface->pitch + x;
        if (start < 0 || start + columns > end)
            return 1;
    }
    return 0;
}
#endif

// The glyphs of the text, walked again, into the locked surface. Where
// SDL_ttf would write outside it, the process ends as it does on the
// console (the page, which draws in its own worker, cuts instead).
int draw_glyphs(SDL_Surface *surface, TTF_Font *font, const char *text, int utf8, int shift)
{
    TextWalk walk;
    start_text_walk(&walk, font, text, utf8);
    int placed = 0;
#ifndef __EMSCRIPTEN__
    int first = 1;
    int first_shift = 0;
#endif
    while ((placed = walk_next_glyph(&walk)) == 1) {
#ifndef __EMSCRIPTEN__
        if (first && walk.left < 0)
            first_shift = -walk.left;
        first = 0;
        if (written_outside(surface, &walk, first_shift))
            abort();
#endif
        draw_glyph(surface, walk.glyph, shift + walk.left, walk.top_row);
    }
    return placed;
}

SDL_Surface *render_solid(TTF_Font *font, const char *text, int utf8, SDL_Color fg)
{
    int width = 0;
    int shift = 0;
    if (measure_text(font, text, utf8, &width, &shift) < 0)
        return NULL;
    if (width == 0) {
        SDL_SetError("Text has zero width");
        return NULL;
    }
    SDL_Surface *surface = SDL_CreateRGBSurface(SDL_SWSURFACE, width, font->height, 8, 0, 0, 0, 0);
    if (surface == NULL)
        return NULL;
    // 0 is the background, keyed out; 1 the text colour, alpha 0.
    SDL_Color colours[2] = {
        {static_cast<Uint8>(255 - fg.r), static_cast<Uint8>(255 - fg.g), static_cast<Uint8>(255 - fg.b), 0},
        {fg.r, fg.g, fg.b, 0},
    };
    SDL_SetColors(surface, colours, 0, 2);
    SDL_SetColorKey(surface, SDL_SRCCOLORKEY, 0);
    if (SDL_LockSurface(surface) < 0) {
        SDL_FreeSurface(surface);
        return NULL;
    }
    memset(surface->pixels, 0, static_cast<size_t>(surface->pitch) * surface->h);
    int drawn = draw_glyphs(surface, font, text, utf8, shift);
    SDL_UnlockSurface(surface);
    if (drawn < 0) {
        SDL_FreeSurface(surface);
        return NULL;
    }
    return surface;
}

}  // namespace

SDL_Surface *TTF_RenderText_Solid(TTF_Font *font, const char *text, SDL_Color fg)
{
    return render_solid(font, text, 0, fg);
}

SDL_Surface *TTF_RenderUTF8_Solid(TTF_Font *font, const char *text, SDL_Color fg)
{
    return render_solid(font, text, 1, fg);
}
