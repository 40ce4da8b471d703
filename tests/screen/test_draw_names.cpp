// Names as bytes from readdir, drawn by draw_text: valid UTF-8 as UTF-8,
// anything else as Latin-1. Each case is checked against the glyphs that
// SDL_ttf draws from the intended code points themselves, so a name taken
// the wrong way (cafÃ© for café, or naïve eaten by a false UTF-8 lead
// byte) shows as other pixels.
#include "screen_fixture.h"
#include "console.h"

#include <SDL_ttf.h>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Vera has no glyph for it (checked below), so it draws the font's
// missing-glyph box, as every code point the font lacks does.
const Uint16 MISSING = 0x4E00;

struct NameCase {
    const char *what;
    std::string bytes;
    std::vector<Uint16> shows;  // the code points that must be drawn
    bool latin1;                // taken as Latin-1, as before UTF-8 names
};

const NameCase NAMES[] = {
    {"ASCII", "readme.txt", {'r', 'e', 'a', 'd', 'm', 'e', '.', 't', 'x', 't'}, true},
    {"UTF-8 cafe", "caf\xc3\xa9.txt", {'c', 'a', 'f', 0xE9, '.', 't', 'x', 't'}, false},
    {"Latin-1 cafe", "caf\xe9.txt", {'c', 'a', 'f', 0xE9, '.', 't', 'x', 't'}, true},
    // 0xEF is a three-byte lead in UTF-8; "ve" does not continue it.
    {"Latin-1 naive", "na\xefve", {'n', 'a', 0xEF, 'v', 'e'}, true},
    {"UTF-8 naive", "na\xc3\xafve", {'n', 'a', 0xEF, 'v', 'e'}, false},
    {"cut-off sequence", "caf\xc3", {'c', 'a', 'f', 0xC3}, true},
    {"overlong slash", "a\xc0\xaf", {'a', 0xC0, 0xAF}, true},
    {"surrogate", "\xed\xa0\x80x", {0xED, 0xA0, 0x80, 'x'}, true},
    {"Latin-1 thorn and y diaeresis", "\xfe\xff.txt", {0xFE, 0xFF, '.', 't', 'x', 't'}, true},
    {"four bytes, U+1F600", "a\xf0\x9f\x98\x80" "b", {'a', MISSING, 'b'}, false},
    {"U+FFFD", "a\xef\xbf\xbd" "b", {'a', MISSING, 'b'}, false},
};

const int COL = 3, ROW = 5;
const int X = console::CELL_WIDTH * COL, Y = console::CELL_HEIGHT * ROW;
const SDL_Color INK = {240, 240, 240, 0};

struct DrawNames : ScreenTest {
    TTF_Font *reference = nullptr;

    void SetUp() override
    {
        ScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // A font of its own at the browser's size, so that nothing the
        // browser does to its font reaches the reference.
        reference = TTF_OpenFont(vera_path().c_str(), console::FONT_SIZE);
        ASSERT_NE(reference, nullptr) << SDL_GetError();
        ASSERT_FALSE(TTF_GlyphIsProvided(reference, MISSING));
        ASSERT_FALSE(TTF_GlyphIsProvided(reference, 0xFFFD)) << "Vera has U+FFFD now: pick another case";
    }
    void TearDown() override
    {
        if (reference != nullptr)
            TTF_CloseFont(reference);
    }

    void clear() { SDL_FillRect(screen(), nullptr, SDL_MapRGB(screen()->format, 128, 172, 239)); }

    // The screen with only this surface on it, at (x, y).
    std::vector<Uint8> screen_with(SDL_Surface *text, int x, int y)
    {
        EXPECT_NE(text, nullptr) << SDL_GetError();
        if (text == nullptr)
            return {};
        SDL_Rect where = {static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
        SDL_BlitSurface(text, nullptr, screen(), &where);
        SDL_FreeSurface(text);
        return pixels_of(screen());
    }
    std::vector<Uint8> drawn_from_code_points(const std::vector<Uint16> &points)
    {
        std::vector<Uint16> text(points);
        text.push_back(0);
        clear();
        return screen_with(TTF_RenderUNICODE_Solid(reference, text.data(), INK), X, Y);
    }
};

TEST_F(DrawNames, EachNameShowsItsCharacters)
{
    clear();
    std::vector<Uint8> blank = pixels_of(screen());
    for (const NameCase &c : NAMES) {
        SCOPED_TRACE(c.what);
        std::vector<Uint8> expected = drawn_from_code_points(c.shows);
        ASSERT_NE(expected, blank) << "the reference drew nothing";

        clear();
        state.text_col = COL;
        state.text_row = ROW;
        flip_count = 0;
        EXPECT_EQ(draw_text(c.bytes.c_str(), &state, 0xF0F0F0), 1);
        EXPECT_EQ(flip_count, 1);
        EXPECT_TRUE(pixels_of(screen()) == expected) << "other glyphs than the name's characters";

        if (c.latin1) {
            // Names from a Latin-1 file system: the pixels they had before.
            clear();
            EXPECT_TRUE(screen_with(TTF_RenderText_Solid(reference, c.bytes.c_str(), INK), X, Y) ==
                        expected);
        }
    }
}

TEST_F(DrawNames, TitleTakesTheSameRoute)
{
    struct TitleCase {
        const char *path;
        std::vector<Uint16> shows;
    };
    const TitleCase TITLES[] = {
        {"/mnt/sd/caf\xc3\xa9", {'/', 'm', 'n', 't', '/', 's', 'd', '/', 'c', 'a', 'f', 0xE9}},
        {"/mnt/sd/caf\xe9", {'/', 'm', 'n', 't', '/', 's', 'd', '/', 'c', 'a', 'f', 0xE9}},
        {"/mnt/sd/a\xf0\x9f\x98\x80", {'/', 'm', 'n', 't', '/', 's', 'd', '/', 'a', MISSING}},
    };
    // Rows 0 and 1: the title bar and the path over it, above the arrow.
    const int band = 30 * screen()->pitch;
    for (const TitleCase &c : TITLES) {
        SCOPED_TRACE(c.path);
        std::vector<Uint16> text(c.shows);
        text.push_back(0);
        clear();
        SDL_Rect bar = {0, 0, 320, 22};
        SDL_FillRect(screen(), &bar, SDL_MapRGB(screen()->format, 240, 232, 139));
        SDL_Color title = {163, 146, 88, 0};
        std::vector<Uint8> expected = screen_with(TTF_RenderUNICODE_Solid(reference, text.data(), title), 30, 0);

        strcpy(listing.path, c.path);
        listing.count = 0;
        draw_screen(&state, &listing);
        std::vector<Uint8> drawn = pixels_of(screen());
        ASSERT_EQ(drawn.size(), expected.size());
        EXPECT_TRUE(std::equal(drawn.begin(), drawn.begin() + band, expected.begin()))
            << "the title shows other glyphs than the path's characters";
    }
}

}  // namespace
