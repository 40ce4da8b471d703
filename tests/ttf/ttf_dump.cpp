// Prints what SDL_ttf's calls give, as records of text lines: built once
// on the installed SDL_ttf and once on tools/ttf, so that
// test_ttf_layer can compare the two. Run as: DUMP FONT (with its full
// path: it opens itself as a file that is no font).
//
// Each record starts with "== " and its title. A surface is printed as
// its palette indexes ("index", one line a row: '.' 0, '#' 1, '?' any
// other) and as what a blit onto a cleared 32-bit surface
// leaves ("blit": '.' untouched, '#' the text colour, '?' anything else).
#include "ttf_cases.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <cstdio>
#include <string>

namespace {

// A file's colours as tavro's names have them; alpha set, to see whether
// it reaches the palette.
const SDL_Color INK = {88, 118, 163, 165};
const Uint32 CLEARED = 0x123456;

std::string shown(const std::string &text)
{
    std::string out;
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char escape[5];
            snprintf(escape, sizeof escape, "\\x%02X", c);
            out += escape;
        }
    }
    return out;
}

void print_surface(SDL_Surface *s)
{
    SDL_PixelFormat *f = s->format;
    printf("surface %d %d bpp %d colorkey %s %u\n", s->w, s->h, f->BitsPerPixel,
           (s->flags & SDL_SRCCOLORKEY) ? "on" : "off", f->colorkey);
    if (f->palette == nullptr) {
        printf("no palette\n");
    } else {
        printf("colours %d\n", f->palette->ncolors);
        for (int i = 0; i < f->palette->ncolors; ++i) {
            SDL_Color c = f->palette->colors[i];
            if (i < 2 || c.r != 0 || c.g != 0 || c.b != 0 || c.unused != 0)
                printf("colour %d %d %d %d %d\n", i, c.r, c.g, c.b, c.unused);
        }
    }
    if (f->BitsPerPixel == 8) {
        SDL_LockSurface(s);
        for (int y = 0; y < s->h; ++y) {
            std::string row;
            const Uint8 *pixels = static_cast<const Uint8 *>(s->pixels) + y * s->pitch;
            for (int x = 0; x < s->w; ++x)
                row += pixels[x] == 0 ? '.' : pixels[x] == 1 ? '#' : '?';
            printf("index %s\n", row.c_str());
        }
        SDL_UnlockSurface(s);
    }
    SDL_Surface *screen = SDL_CreateRGBSurface(SDL_SWSURFACE, s->w, s->h, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    if (screen == nullptr) {
        printf("no 32-bit surface: %s\n", SDL_GetError());
        return;
    }
    SDL_FillRect(screen, nullptr, CLEARED);
    SDL_BlitSurface(s, nullptr, screen, nullptr);
    Uint32 ink = SDL_MapRGB(screen->format, INK.r, INK.g, INK.b);
    for (int y = 0; y < screen->h; ++y) {
        std::string row;
        const Uint32 *pixels = reinterpret_cast<const Uint32 *>(static_cast<const Uint8 *>(screen->pixels) +
                                                                y * screen->pitch);
        for (int x = 0; x < screen->w; ++x)
            row += pixels[x] == CLEARED ? '.' : pixels[x] == ink ? '#' : '?';
        printf("blit %s\n", row.c_str());
    }
    SDL_FreeSurface(screen);
}

void print_text(TTF_Font *font, int size, const TextCase &c)
{
    printf("== %d %s \"%s\"\n", size, c.utf8 ? "UTF8" : "Text", shown(c.text).c_str());
    int w = -1;
    int h = -1;
    int sized = c.utf8 ? TTF_SizeUTF8(font, c.text.c_str(), &w, &h) : TTF_SizeText(font, c.text.c_str(), &w, &h);
    printf("size %d %d %d\n", sized, w, h);
    SDL_ClearError();
    SDL_Surface *s = c.utf8 ? TTF_RenderUTF8_Solid(font, c.text.c_str(), INK)
                            : TTF_RenderText_Solid(font, c.text.c_str(), INK);
    if (s == nullptr) {
        printf("no surface: %s\n", SDL_GetError());
        return;
    }
    print_surface(s);
    SDL_FreeSurface(s);
}

void print_open(const char *what, const char *path, int size)
{
    printf("== open %s at %d\n", what, size);
    SDL_ClearError();
    TTF_Font *font = TTF_OpenFont(path, size);
    if (font == nullptr) {
        printf("no font: %s\n", SDL_GetError());
        return;
    }
    printf("height %d ascent %d descent %d line skip %d\n", TTF_FontHeight(font), TTF_FontAscent(font),
           TTF_FontDescent(font), TTF_FontLineSkip(font));
    TTF_CloseFont(font);
}

// Other sizes: the metrics and one line with kerning, ink below the
// baseline and left of the pen, and accents above the capitals (at 14
// points the grave's top row is above the ascent).
void print_size(const char *path, int size)
{
    print_open("the font", path, size);
    TTF_Font *font = TTF_OpenFont(path, size);
    if (font == nullptr)
        return;
    print_text(font, size, {"AV Jj \xC0\xC5g, Wo 15%", false});
    TTF_CloseFont(font);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: %s FONT\n", argv[0]);
        return 2;
    }
    const char *vera = argv[1];
    SDL_Init(0);

    printf("== before TTF_Init\n");
    printf("was init %d\n", TTF_WasInit());
    print_open("the font before TTF_Init", vera, 15);
    printf("== TTF_Init twice\n");
    int first = TTF_Init();
    printf("init %d was init %d\n", first, TTF_WasInit());
    int second = TTF_Init();
    printf("init %d was init %d\n", second, TTF_WasInit());

    print_open("a missing file", "/nonexistent/Vera.ttf", 15);
    print_open("an empty path", "", 15);
    print_open("a folder", "/", 15);
    print_open("an empty file", "/dev/null", 15);
    print_open("a file that is no font", argv[0], 15);
    const int sizes[] = {-3, 0, 1, 8, 10, 12, 14, 16, 20, 24, 33, 48};
    for (int size : sizes)
        print_size(vera, size);

    TTF_Font *font = TTF_OpenFont(vera, 15);
    if (font == nullptr) {
        fprintf(stderr, "%s: %s\n", vera, SDL_GetError());
        return 1;
    }
    print_open("the font", vera, 15);
    std::vector<TextCase> cases = text_cases();
    for (const TextCase &c : cases)
        print_text(font, 15, c);
    TTF_CloseFont(font);

    // Quit undoes one Init each; more do nothing, and the library opens
    // again afterwards.
    printf("== TTF_Quit\n");
    for (int i = 0; i < 3; ++i) {
        TTF_Quit();
        printf("quit: was init %d\n", TTF_WasInit());
    }
    print_open("the font after TTF_Quit", vera, 15);
    int again = TTF_Init();
    printf("init %d was init %d\n", again, TTF_WasInit());
    font = TTF_OpenFont(vera, 15);
    if (font == nullptr) {
        fprintf(stderr, "%s after TTF_Quit: %s\n", vera, SDL_GetError());
        return 1;
    }
    print_text(font, 15, {"After TTF_Quit and TTF_Init", false});
    TTF_CloseFont(font);
    TTF_Quit();
    SDL_Quit();
    return 0;
}
