/*
 * Measures a text by walking its glyphs without drawing them. Both public calls share one helper
 * and differ only in the utf8 flag; the height they report is the font's, whatever the text.
 */
#include "ttf_on_freetype.h"

#include <cstddef>

int measure_text(TTF_Font *font, const char *text, int utf8, int *width, int *shift)
{
    // Both extents start at 0, the pen's origin. A leftmost of -2 and a furthest of 30 give width
    // 32 and shift 2, which moves the first pixel to column 0.
    int leftmost = 0;
    int furthest = 0;
    TextWalk walk;
    start_text_walk(&walk, font, text, utf8);
    int placed = 0;
    while ((placed = walk_next_glyph(&walk)) == 1) {
        if (walk.left < leftmost)
            leftmost = walk.left;
        if (walk.right > furthest)
            furthest = walk.right;
        // The pen can end beyond the last glyph's right edge, and that advance counts as width.
        if (walk.pen_x > furthest)
            furthest = walk.pen_x;
    }
    if (placed < 0)
        return -1;
    *width = furthest - leftmost;
    *shift = -leftmost;
    return 0;
}

namespace {

int size_text(TTF_Font *font, const char *text, int utf8, int *w, int *h)
{
    int width = 0;
    int shift = 0;
    if (measure_text(font, text, utf8, &width, &shift) < 0)
        return -1;
    if (w != NULL)
        *w = width;
    if (h != NULL)
        *h = font->height;
    return 0;
}

}  // namespace

int TTF_SizeText(TTF_Font *font, const char *text, int *w, int *h)
{
    return size_text(font, text, 0, w, h);
}

int TTF_SizeUTF8(TTF_Font *font, const char *text, int *w, int *h)
{
    return size_text(font, text, 1, w, h);
}
