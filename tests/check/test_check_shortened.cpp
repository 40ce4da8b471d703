// Tokens and names cut at a readable length: where the cut falls, that
// it never splits an escape or a character, and the length it tells.
#include "text/text.h"

#include <gtest/gtest.h>

namespace {

std::string times(int n, const std::string &piece)
{
    std::string s;
    for (int i = 0; i < n; i++)
        s += piece;
    return s;
}

const std::string E_ACUTE = "\xC3\xA9";     // U+00E9 in UTF-8
const std::string ZERO_WIDTH = "\xE2\x80\x8B";  // U+200B, printed \u{200B}

TEST(Shortened, CutsATokenPastSixtyCharactersAndSaysItsLength)
{
    struct Case {
        const char *what;
        std::string token;
        std::string shown;
    };
    const Case cases[] = {
        {"a short token", "gpe", "gpe"},
        {"sixty characters", std::string(60, 'a'), std::string(60, 'a')},
        {"sixty-one", std::string(61, 'a'), std::string(60, 'a') + "... (61 bytes)"},
        // "a" and fourteen \xe9 make 57 characters; a fifteenth would pass 60.
        {"Latin-1, never half an escape", "a" + std::string(100, '\xE9'),
         "a" + times(14, "\\xe9") + "... (101 bytes)"},
        {"UTF-8, by characters and not bytes", times(100, E_ACUTE), times(60, E_ACUTE) + "... (200 bytes)"},
        {"escapes of code points", times(30, ZERO_WIDTH), times(7, "\\u{200B}") + "... (90 bytes)"},
        {"a control byte, escaped still", "\n" + std::string(70, 'b'),
         "\\x0a" + std::string(56, 'b') + "... (71 bytes)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(shortened(c.token), c.shown);
    }
}

// tavro.conf's second read keeps a long token's first 512 bytes and its
// whole length.
TEST(Shortened, ATokenKnownByItsStartIsAlwaysCutAndKeepsItsLength)
{
    EXPECT_EQ(shortened(std::string(512, 'x'), 600), std::string(60, 'x') + "... (600 bytes)");
    EXPECT_EQ(shortened("ab", 600), "ab... (600 bytes)");
    // Kept bytes that end inside a character: the rest is still drawn as
    // UTF-8, which the whole token is.
    EXPECT_EQ(shortened(times(200, E_ACUTE) + "\xC3", 900), times(60, E_ACUTE) + "... (900 bytes)");
    // The 512 bytes kept of a longer token end three bytes into a 4-byte
    // character: cut after the last whole one, never shown as escapes.
    const std::string GAMEPAD = "\xF0\x9F\x8E\xAE";  // U+1F3AE
    std::string kept = "a" + times(127, GAMEPAD) + GAMEPAD.substr(0, 3);
    ASSERT_EQ(kept.size(), 512u);
    EXPECT_EQ(shortened(kept, 600), "a" + times(59, GAMEPAD) + "... (600 bytes)");
}

TEST(Shortened, APathIsCutNameByNamePastAHundredCharacters)
{
    std::string long_name(120, 'a');
    std::string cut = std::string(100, 'a') + "... (120 bytes)";
    EXPECT_EQ(shortened_path("games/" + long_name + "/x.gba"), "games/" + cut + "/x.gba");
    EXPECT_EQ(shortened_path(long_name + "/"), cut + "/");
    EXPECT_EQ(shortened_path(std::string(100, 'b') + "/c\n"), std::string(100, 'b') + "/c\\x0a");
    EXPECT_EQ(shortened_path(""), "");
}

// A name is measured as it is shown: by characters, escapes at their
// full width.
TEST(Shortened, ANameIsCutPastAHundredShownCharacters)
{
    struct Case {
        const char *what;
        std::string name;
        std::string shown;
    };
    const Case cases[] = {
        {"a hundred characters", std::string(100, 'a'), std::string(100, 'a')},
        {"a hundred and one", std::string(101, 'a'), std::string(100, 'a') + "... (101 bytes)"},
        {"more bytes than a hundred, fewer characters", times(99, E_ACUTE), times(99, E_ACUTE)},
        {"fewer bytes than a hundred, escaped past it", std::string(26, '\t'),
         times(25, "\\x09") + "... (26 bytes)"},
    };
    // Appended after a folder's path, longer than a name may be, the name
    // is measured alone.
    const std::string folder = std::string(150, 'p') + "/";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(shortened_name(c.name), c.shown);
        EXPECT_EQ(shortened_path("d/" + c.name), "d/" + c.shown);
        std::string path = folder;
        append_shortened_name(&path, c.name);
        EXPECT_EQ(path, folder + c.shown);
    }
}

}  // namespace
