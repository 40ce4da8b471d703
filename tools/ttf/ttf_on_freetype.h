// SDL_ttf 2.0's calls that tavro makes, on FreeType alone.
//
// What it is for: the web build runs src/ unchanged, and the SDL_ttf that
// emscripten brings does not read the font: it draws anti-aliased canvas
// text, so its frames differ from the console's. This layer opens
// Vera.ttf with FreeType and lays out and draws Solid text as SDL_ttf 2.0
// does, so the same calls give the console's pixels. tavro-check opens
// and draws with the font through it too, on tools/web/surfaces, so that
// it loads no SDL.
//
// How it is held to SDL_ttf: tests/ttf builds one dump program twice, once
// on the installed SDL_ttf and once on this layer, renders a table of
// strings (every printable ASCII character alone and between letters,
// Latin-1, UTF-8 names, characters Vera lacks, the empty text, long
// names, the texts tavro draws) and compares the sizes, the surfaces and
// their pixels after a blit onto a 32-bit surface.
//
// What the layer does, as the installed SDL_ttf was seen to do it:
// - TTF_Init and TTF_Quit count: the library stays open until as many
//   TTF_Quit calls as TTF_Init calls; extra TTF_Quit calls do nothing.
// - TTF_OpenFont sets the size with FT_Set_Char_Size(face, 0, ptsize*64,
//   0, 0). Ascent and descent are the face's, scaled and rounded up
//   (14 and -3 for Vera at 15); the height is ascent - descent + 1 (18),
//   the line skip the face's height scaled and rounded up (18).
// - Glyphs load hinted (FT_LOAD_DEFAULT) and render in FreeType's mono
//   mode. Each is placed by its hinted metrics: its left edge is the pen
//   plus the bearing rounded down, its top row the ascent minus the
//   bearing above the baseline. FreeType's own bitmap offset is not used.
// - The pen starts at 0 and moves by each advance, rounded up, plus the
//   grid-fitted kerning of the pair (Vera has kerning: "AV" is 1 pixel
//   closer). The text's width runs from the leftmost of 0 and any glyph's
//   left edge to the furthest of any glyph's right edge and the pen; a
//   glyph left of 0 shifts the whole text right. The height is always the
//   font's height; ink above or below is cut off.
// - A glyph's set bits are written as 1 and its clear bits leave what
//   earlier glyphs drew (kerned neighbours overlap).
// - SDL_ttf 2.0.11 cuts a glyph's rows to the surface but not its
//   columns, and moves the text right only for a first glyph left of 0:
//   a glyph far left of its pen (a damaged font) is written outside the
//   pixels, and the process that draws dies. The layer cuts, and where
//   SDL_ttf would write outside, ends the process with abort() as glibc
//   does then (not in the web build, whose worker draws in-process).
// - TTF_RenderText_* takes each byte as a code point (Latin-1).
//   TTF_RenderUTF8_* decodes UTF-8 and keeps the low 16 bits of a code
//   point (U+10041 draws 'A', U+10000 ends the text). The byte-order
//   marks are not drawn and leave kerning as it was: after U+FFFE the
//   characters come byte-swapped (U+4100 draws 'A'), after U+FEFF as
//   they are again. A character the font lacks draws its glyph 0, Vera's
//   box.
// - The result is an 8-bit surface of 256 colours: index 0 the text
//   colour's complement, the colour key; index 1 the text colour, alpha 0.
//   A text of zero width gives NULL with "Text has zero width"; its size
//   is 0 wide and the font's height high.
// - Errors are SDL's (TTF_GetError is SDL_GetError), with SDL_ttf's texts.
//
// Invalid UTF-8 (which tavro never passes: is_valid_utf8 sends it to the
// Latin-1 renderer) is decoded as SDL_ttf decodes it where that can be
// seen without reading past the end: a lead byte takes its continuation
// bytes unchecked, a stray byte is its own code point. A sequence cut off
// by the end stops at the end, and a lead byte of 0xF8 or above draws the
// box.
//
// Plain functions on SDL 1.2's surface calls (SDL_CreateRGBSurface,
// SDL_SetColors, SDL_SetColorKey, SDL_LockSurface) and FreeType, in C++98,
// so that the web build compiles it beside src/. Files:
//   ttf_library.cpp      TTF_Init, TTF_WasInit, TTF_Quit
//   ttf_open_font.cpp    TTF_OpenFont, TTF_CloseFont
//   ttf_font_metrics.cpp TTF_FontHeight, Ascent, Descent, LineSkip
//   glyph_cache.cpp      each glyph hinted and rendered once a font
//   next_character.cpp   a text's characters, Latin-1 or UTF-8
//   text_walk.cpp        glyph after glyph along the line
//   ttf_size_text.cpp    a text's extent; TTF_SizeText, TTF_SizeUTF8
//   ttf_render_solid.cpp TTF_RenderText_Solid, TTF_RenderUTF8_Solid
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>
#include <ft2build.h>
#include FT_FREETYPE_H

// A glyph as Solid text places it, in whole pixels: its hinted metrics
// and its mono bitmap (rows of bits_pitch bytes, top row first, the
// leftmost pixel in each byte's top bit).
struct CachedGlyph {
    int left;     // from the pen, the bearing rounded down
    int width;    // the outline's width rounded up
    int top;      // above the baseline, the bearing rounded down
    int advance;  // rounded up
    unsigned char *bits;  // null until the glyph is first used
    int bits_width;
    int bits_rows;
    int bits_pitch;
};

struct _TTF_Font {
    FT_Face face;
    // The font file's bytes: FreeType reads the face from them until it
    // is closed.
    unsigned char *file_bytes;
    int height;
    int ascent;
    int descent;
    int line_skip;
    // Each glyph is hinted and rendered once, on first use (tavro draws
    // every name again on every move of the arrow).
    CachedGlyph *glyphs;
    FT_UInt glyph_count;
};

// FreeType's 26.6 values in whole pixels.
inline int floor_pixels(FT_Pos value)
{
    return static_cast<int>((value & -64) / 64);
}

inline int ceil_pixels(FT_Pos value)
{
    return static_cast<int>(((value + 63) & -64) / 64);
}

// FreeType's library while TTF_Init's count is above zero, else null.
FT_Library ttf_freetype();

// The glyph of that index (glyph 0 for one the face does not have),
// loaded on first use; null when FreeType failed (SDL's error says why).
const CachedGlyph *cached_glyph(TTF_Font *font, FT_UInt index);
void free_glyph_cache(TTF_Font *font);

// The code point at *text, moving *text past it; 0 at the terminating NUL
// (where *text stays). Latin-1 (utf8 == 0) takes the byte itself.
unsigned long next_character(const char **text, int utf8);

// Where the glyphs of a text go, one after the other.
struct TextWalk {
    TTF_Font *font;
    const char *rest;
    int utf8;
    int swapped;       // after U+FFFE, until U+FEFF
    FT_UInt previous;  // the last glyph, for kerning; 0 before the first
    int pen_x;
    // The glyph just placed: its left and right edges on the line (pen 0
    // at 0) and its top row on the surface.
    const CachedGlyph *glyph;
    int left;
    int right;
    int top_row;
};

void start_text_walk(TextWalk *walk, TTF_Font *font, const char *text, int utf8);
// Loads and places the next glyph: 1 when placed, 0 at the end, -1 when
// FreeType failed (SDL's error says why).
int walk_next_glyph(TextWalk *walk);

// The text's width, and how far right it must shift so that no glyph
// starts left of 0. 0 when measured, -1 on a FreeType error.
int measure_text(TTF_Font *font, const char *text, int utf8, int *width, int *shift);
