// SDL_ttf 2.0's functions for the page, on FreeType built for wasm32:
// emscripten's own SDL_ttf takes a font's path as a CSS font name and
// never reads the file, so it would pass any Vera.ttf. These read it and
// open it as SDL_ttf 2.0 does, so that the device's open_font runs
// unchanged and fails where it fails on the console, with FreeType's
// reason. Named as SDL_ttf names them, to take its rendering next.
#include <SDL.h>
#include <SDL_ttf.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdarg>
#include <cstdio>
#include <vector>

struct _TTF_Font {
    FT_Face face;
    std::vector<unsigned char> bytes;  // FreeType reads the face from here while it is open
};

static FT_Library library;
static int init_count;
static char error_text[1024];

static void set_error(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    vsnprintf(error_text, sizeof error_text, format, args);
    va_end(args);
}

// FreeType's own text for each error, from its table of them.
struct FreetypeReason {
    int code;
    const char *text;
};
#undef FTERRORS_H_
#define FT_ERRORDEF(e, v, s) {e, s},
#define FT_ERROR_START_LIST static const FreetypeReason FREETYPE_REASONS[] = {
#define FT_ERROR_END_LIST {0, nullptr}};
#include FT_ERRORS_H

static const char *freetype_reason(FT_Error error)
{
    for (int i = 0; FREETYPE_REASONS[i].text != nullptr; i++)
        if (FREETYPE_REASONS[i].code == error)
            return FREETYPE_REASONS[i].text;
    return "unknown FreeType error";
}

static void set_freetype_error(const char *what, FT_Error error)
{
    set_error("%s: %s", what, freetype_reason(error));
}

const char *SDL_GetError(void)
{
    return error_text;
}

int TTF_Init(void)
{
    if (init_count == 0) {
        FT_Error error = FT_Init_FreeType(&library);
        if (error != 0) {
            set_freetype_error("Couldn't init FreeType engine", error);
            return -1;
        }
    }
    init_count++;
    return 0;
}

int TTF_WasInit(void)
{
    return init_count;
}

void TTF_Quit(void)
{
    if (init_count > 0 && --init_count == 0)
        FT_Done_FreeType(library);
}

// The whole file, as SDL_ttf takes it through an SDL_RWops.
static bool read_file(const char *file, std::vector<unsigned char> *bytes)
{
    FILE *f = fopen(file, "rb");
    if (f == nullptr)
        return false;
    unsigned char piece[65536];
    size_t n;
    while ((n = fread(piece, 1, sizeof piece, f)) > 0)
        bytes->insert(bytes->end(), piece, piece + n);
    bool ok = !ferror(f);
    fclose(f);
    return ok;
}

// A Unicode charmap where the face has one; else FreeType's default stays.
static void choose_charmap(FT_Face face)
{
    for (int i = 0; i < face->num_charmaps; i++) {
        FT_CharMap map = face->charmaps[i];
        if ((map->platform_id == 3 && (map->encoding_id == 1 || map->encoding_id == 0)) ||
            (map->platform_id == 2 && map->encoding_id == 1) || map->platform_id == 0) {
            FT_Set_Charmap(face, map);
            return;
        }
    }
}

// A scalable face at ptsize points of 72 dpi; a bitmap face at its
// ptsize-th fixed size (the last, past the end), as SDL_ttf 2.0 takes it.
static FT_Error set_size(FT_Face face, int ptsize)
{
    if (FT_IS_SCALABLE(face))
        return FT_Set_Char_Size(face, 0, ptsize * 64, 0, 0);
    if (face->num_fixed_sizes <= 0)
        return FT_Err_Invalid_Pixel_Size;
    int index = ptsize < face->num_fixed_sizes ? ptsize : face->num_fixed_sizes - 1;
    if (index < 0)
        index = 0;
    // Height first, then width, as SDL_ttf 2.0 passes them.
    return FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(face->available_sizes[index].height),
                              static_cast<FT_UInt>(face->available_sizes[index].width));
}

TTF_Font *TTF_OpenFont(const char *file, int ptsize)
{
    if (init_count == 0) {
        set_error("Library not initialized");
        return nullptr;
    }
    TTF_Font *font = new TTF_Font();
    if (!read_file(file, &font->bytes)) {
        set_error("Couldn't open %s", file);
        delete font;
        return nullptr;
    }
    FT_Error error = FT_New_Memory_Face(library, font->bytes.data(), static_cast<FT_Long>(font->bytes.size()), 0,
                                        &font->face);
    if (error != 0) {
        set_freetype_error("Couldn't load font file", error);
        delete font;
        return nullptr;
    }
    choose_charmap(font->face);
    error = set_size(font->face, ptsize);
    if (error != 0) {
        set_freetype_error("Couldn't set font size", error);
        TTF_CloseFont(font);
        return nullptr;
    }
    return font;
}

void TTF_CloseFont(TTF_Font *font)
{
    if (font == nullptr)
        return;
    if (font->face != nullptr)
        FT_Done_Face(font->face);
    delete font;
}
