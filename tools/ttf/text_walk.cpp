#include "ttf_on_freetype.h"

namespace {

const unsigned long BYTE_ORDER_MARK = 0xFEFF;
const unsigned long SWAPPED_BYTE_ORDER_MARK = 0xFFFE;

}  // namespace

void start_text_walk(TextWalk *walk, TTF_Font *font, const char *text, int utf8)
{
    walk->font = font;
    walk->rest = text;
    walk->utf8 = utf8;
    walk->swapped = 0;
    walk->previous = 0;
    walk->pen_x = 0;
    walk->glyph = NULL;
    walk->left = 0;
    walk->right = 0;
    walk->top_row = 0;
}

int walk_next_glyph(TextWalk *walk)
{
    FT_Face face = walk->font->face;
    // SDL_ttf keeps 16 bits of a character: U+10000 ends the text as the
    // NUL does, and U+1FEFF is a mark as U+FEFF is. The marks are not
    // drawn; after U+FFFE the characters come byte-swapped (U+4100 is
    // 'A') until U+FEFF.
    unsigned long code = 0;
    for (;;) {
        code = next_character(&walk->rest, walk->utf8) & 0xFFFF;
        if (code == 0)
            return 0;
        if (code == BYTE_ORDER_MARK || code == SWAPPED_BYTE_ORDER_MARK) {
            walk->swapped = code == SWAPPED_BYTE_ORDER_MARK;
            continue;
        }
        if (walk->swapped)
            code = ((code & 0xFF) << 8) | (code >> 8);
        break;
    }

    FT_UInt index = FT_Get_Char_Index(face, code);
    // Glyph 0, the missing glyph, has no pairs.
    if (FT_HAS_KERNING(face) && walk->previous != 0 && index != 0) {
        FT_Vector kerning;
        if (FT_Get_Kerning(face, walk->previous, index, FT_KERNING_DEFAULT, &kerning) == 0)
            walk->pen_x += floor_pixels(kerning.x);
    }
    walk->previous = index;
    const CachedGlyph *glyph = cached_glyph(walk->font, index);
    if (glyph == NULL)
        return -1;
    walk->glyph = glyph;
    walk->left = walk->pen_x + glyph->left;
    walk->right = walk->left + glyph->width;
    walk->top_row = walk->font->ascent - glyph->top;
    walk->pen_x += glyph->advance;
    return 1;
}
