/*
 * Opens a scalable font file through FreeType and releases it again. The whole file is read into
 * memory, a face is made over those bytes, an empty glyph cache is sized from the face, and the
 * line metrics are worked out once for the chosen size. The face keeps reading from the buffer, so
 * the font owns both, and closing drops the face before the bytes. A failed open sets the SDL
 * error, frees what it had built and returns null.
 */
#include "ttf_on_freetype.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The whole file, or null. *size is its length.
unsigned char *read_font_file(FILE *file, long *size)
{
    long capacity = 65536;
    long length = 0;
    unsigned char *bytes = static_cast<unsigned char *>(malloc(capacity));
    while (bytes != NULL) {
        length += static_cast<long>(fread(bytes + length, 1, capacity - length, file));
        // A short read means end of file or an error, which ferror tells apart below. A file of
        // exactly 65536 bytes fills the buffer, so it grows to 131072 and the next read of 0 bytes
        // ends the loop.
        if (length < capacity)
            break;
        capacity *= 2;
        unsigned char *larger = static_cast<unsigned char *>(realloc(bytes, capacity));
        if (larger == NULL)
            free(bytes);
        bytes = larger;
    }
    if (bytes != NULL && ferror(file)) {
        free(bytes);
        bytes = NULL;
    }
    *size = length;
    return bytes;
}

}  // namespace

TTF_Font *TTF_OpenFont(const char *file, int ptsize)
{
    FT_Library library = ttf_freetype();
    if (library == NULL) {
        SDL_SetError("Library not initialized");
        return NULL;
    }
    // SDL_ttf opens the file through SDL_RWFromFile; these are its texts.
    if (file == NULL || *file == '\0') {
        SDL_SetError("SDL_RWFromFile(): No file or no mode specified");
        return NULL;
    }
    FILE *stream = fopen(file, "rb");
    if (stream == NULL) {
        SDL_SetError("Couldn't open %s", file);
        return NULL;
    }
    long size = 0;
    unsigned char *bytes = read_font_file(stream, &size);
    fclose(stream);
    TTF_Font *font = static_cast<TTF_Font *>(malloc(sizeof(TTF_Font)));
    if (bytes == NULL || font == NULL) {
        free(bytes);
        free(font);
        SDL_SetError("Couldn't load font file");
        return NULL;
    }
    font->file_bytes = bytes;
    // Until this succeeds the font has no face and its other fields are unset, so failure frees
    // the two blocks by hand; later failures can go through TTF_CloseFont.
    if (FT_New_Memory_Face(library, bytes, size, 0, &font->face) != 0) {
        free(bytes);
        free(font);
        SDL_SetError("Couldn't load font file");
        return NULL;
    }
    FT_Face face = font->face;
    // One entry at least: glyph 0 stands in for any index beyond.
    font->glyph_count = face->num_glyphs > 0 ? static_cast<FT_UInt>(face->num_glyphs) : 1;
    font->glyphs = static_cast<CachedGlyph *>(calloc(font->glyph_count, sizeof(CachedGlyph)));
    if (font->glyphs == NULL) {
        font->glyph_count = 0;
        TTF_CloseFont(font);
        SDL_SetError("Out of memory");
        return NULL;
    }
    // Sizes are in 64ths of a point, so 12 becomes 768. Zero resolutions mean 72 dpi, where a
    // point is a pixel.
    if (!FT_IS_SCALABLE(face) || FT_Set_Char_Size(face, 0, ptsize * 64, 0, 0) != 0) {
        TTF_CloseFont(font);
        SDL_SetError("Couldn't set font size");
        return NULL;
    }
    FT_Fixed scale = face->size->metrics.y_scale;
    font->ascent = ceil_pixels(FT_MulFix(face->ascender, scale));
    font->descent = ceil_pixels(FT_MulFix(face->descender, scale));
    // The descender is normally negative: ascent 10 and descent -3 give a height of 14.
    font->height = font->ascent - font->descent + 1;
    font->line_skip = ceil_pixels(FT_MulFix(face->height, scale));
    return font;
}

void TTF_CloseFont(TTF_Font *font)
{
    if (font == NULL)
        return;
    free_glyph_cache(font);
    FT_Done_Face(font->face);
    free(font->file_bytes);
    free(font);
}
