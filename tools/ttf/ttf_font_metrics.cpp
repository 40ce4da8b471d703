/*
 * Reads back the pixel measures kept in the font, with no call to FreeType.
 */
#include "ttf_on_freetype.h"

int TTF_FontHeight(const TTF_Font *font)
{
    return font->height;
}

int TTF_FontAscent(const TTF_Font *font)
{
    return font->ascent;
}

int TTF_FontDescent(const TTF_Font *font)
{
    return font->descent;
}

int TTF_FontLineSkip(const TTF_Font *font)
{
    return font->line_skip;
}
