#include "ttf_on_freetype.h"

#include <cstdlib>
#include <cstring>

namespace {

// Loads, hints and renders the glyph, and keeps its metrics and bitmap.
int fill_glyph(FT_Face face, FT_UInt index, CachedGlyph *glyph)
{
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) {
        SDL_SetError("Couldn't find glyph");
        return -1;
    }
    const FT_Glyph_Metrics *metrics = &face->glyph->metrics;
    glyph->left = floor_pixels(metrics->horiBearingX);
    glyph->width = ceil_pixels(metrics->width);
    glyph->top = floor_pixels(metrics->horiBearingY);
    glyph->advance = ceil_pixels(metrics->horiAdvance);
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0) {
        SDL_SetError("Couldn't render glyph");
        return -1;
    }
    const FT_Bitmap *bitmap = &face->glyph->bitmap;
    int pitch = bitmap->pitch < 0 ? -bitmap->pitch : bitmap->pitch;
    size_t row_bytes = static_cast<size_t>(pitch);
    size_t bytes = row_bytes * bitmap->rows;
    glyph->bits = static_cast<unsigned char *>(malloc(bytes > 0 ? bytes : 1));
    if (glyph->bits == NULL) {
        SDL_SetError("Out of memory");
        return -1;
    }
    // A negative pitch is a bitmap stored bottom row first; kept top row
    // first.
    for (size_t r = 0; r < bitmap->rows; ++r) {
        size_t from = bitmap->pitch >= 0 ? r : bitmap->rows - 1 - r;
        memcpy(glyph->bits + r * row_bytes, bitmap->buffer + from * row_bytes, row_bytes);
    }
    glyph->bits_width = static_cast<int>(bitmap->width);
    glyph->bits_rows = static_cast<int>(bitmap->rows);
    glyph->bits_pitch = pitch;
    return 0;
}

}  // namespace

const CachedGlyph *cached_glyph(TTF_Font *font, FT_UInt index)
{
    if (index >= font->glyph_count)
        index = 0;
    CachedGlyph *glyph = &font->glyphs[index];
    if (glyph->bits == NULL && fill_glyph(font->face, index, glyph) < 0)
        return NULL;
    return glyph;
}

void free_glyph_cache(TTF_Font *font)
{
    // glyphs is null (and glyph_count 0) when it could not be allocated.
    for (FT_UInt i = 0; i < font->glyph_count; ++i)
        free(font->glyphs[i].bits);
    free(font->glyphs);
}
