#include "ttf_cases.h"

namespace {

void add(std::vector<TextCase> *cases, const std::string &text, bool utf8)
{
    cases->push_back({text, utf8});
}

// A code point as UTF-8.
std::string utf8_of(unsigned code)
{
    std::string out;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

std::string repeated(const std::string &piece, size_t bytes)
{
    std::string out;
    while (out.size() + piece.size() <= bytes)
        out += piece;
    return out;
}

}  // namespace

std::vector<TextCase> text_cases()
{
    std::vector<TextCase> cases;

    // Whole lines, and the pairs Vera kerns.
    const char *lines[] = {
        "The quick brown fox jumps over the lazy dog",
        "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG",
        "0123456789",
        "AV WA To Ta Yo LT P. F, r. y, \"A\" 'A' Av Te Ly",
        "jjj fj ij (j) [j] {j} _j_",
        "Hello, World!",
    };
    for (const char *line : lines) {
        add(&cases, line, false);
        add(&cases, line, true);
    }
    std::string printable;
    for (int c = 0x20; c < 0x7F; ++c)
        printable += static_cast<char>(c);
    add(&cases, printable, false);

    // Each printable ASCII character alone and between letters: its
    // bearings show against its neighbours.
    for (int c = 0x20; c < 0x7F; ++c) {
        std::string alone(1, static_cast<char>(c));
        add(&cases, alone, false);
        add(&cases, "a" + alone + "b", false);
        add(&cases, "A" + alone + "V", true);
    }

    // Latin-1 bytes, each its own code point; then the same characters
    // as UTF-8. The control bytes and 0x80 to 0x9F are glyphs Vera lacks.
    for (int c = 0x01; c < 0x100; ++c) {
        if (c >= 0x20 && c < 0x7F)
            continue;
        std::string alone(1, static_cast<char>(c));
        add(&cases, alone, false);
        if (c >= 0xA0) {
            add(&cases, "a" + alone + "b", false);
            add(&cases, utf8_of(c), true);
        }
    }
    std::string upper_latin1;
    for (int c = 0xA0; c < 0x100; ++c)
        upper_latin1 += static_cast<char>(c);
    add(&cases, upper_latin1, false);

    // Names as the card gives them.
    const char *names[] = {
        "Caf\xC3\xA9 cr\xC3\xA8me br\xC3\xBBl\xC3\xA9\x65.txt",
        "na\xC3\xAFve r\xC3\xA9sum\xC3\xA9",
        "\xC3\x85ngstr\xC3\xB6m \xC3\x87\xC3\xA0 \xC3\x91" "and\xC3\xBA",
        "\xC5\x81\xC3\xB3\x64\xC5\xBA \xC4\x8C" "esk\xC3\xBD \xC5\x92uvre \xC4\xB0stanbul",
        "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC \xCE\xA9\xCF\x80\xCE\xBC",
        "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\xBC\xD0\xB8\xD1\x80",
        "\xE3\x81\xB2\xE3\x82\x89\xE3\x81\x8C\xE3\x81\xAA",
        "\xE3\x82\xAB\xE3\x82\xBF\xE3\x82\xAB\xE3\x83\x8A",
        "\xE6\xBC\xA2\xE5\xAD\x97.gpe",
        "\xE2\x82\xAC \xE2\x80\x93\xE2\x80\x94 \xE2\x80\x98q\xE2\x80\x99 \xE2\x80\x9Cq\xE2\x80\x9D "
        "\xE2\x80\xA6 \xE2\x80\xA2 \xE2\x84\xA2 \xEF\xAC\x81 \xE2\x88\x9E",
        "mixed \xC3\xA9 \xCE\xB1 \xD0\xB6 \xE3\x81\x82 end",
    };
    for (const char *name : names)
        add(&cases, name, true);

    // What a 16-bit character does: U+10041 keeps 0x0041, U+10000 ends the
    // text, U+FEFF and U+1FEFF are byte-order marks, and so are U+FFFE
    // and U+1FFFE, which swap the bytes of what follows.
    const unsigned planes[] = {0x10041, 0x10000, 0x1F600, 0x1FEFF, 0x1FFFE, 0x10FFFF, 0xFEFF, 0xFFFE,
                               0xFFFF, 0xFFFD, 0x2028, 0x200B, 0x0301};
    for (unsigned code : planes) {
        add(&cases, "A" + utf8_of(code) + "V", true);
        add(&cases, utf8_of(code), true);
    }
    const std::string native = utf8_of(0xFEFF);
    const std::string swapped = utf8_of(0xFFFE);
    add(&cases, native + native, true);
    add(&cases, "A" + swapped + "V" + native + "V", true);
    add(&cases, swapped + swapped + "V", true);
    add(&cases, swapped + utf8_of(0x4100) + utf8_of(0x5600) + " " + utf8_of(0x1FEFF) + "A", true);
    add(&cases, "A" + swapped + utf8_of(0x5600), true);

    // Nothing to draw: SDL_ttf gives no surface (tavro's blank title).
    add(&cases, "", false);
    add(&cases, "", true);

    // Spaces at the ends are part of the width.
    const char *spaced[] = {" ", "   ", " a", "a ", "  name  ", " \xC3\xA9 "};
    for (const char *text : spaced) {
        add(&cases, text, false);
        add(&cases, text, true);
    }

    // The longest names: 255 bytes.
    add(&cases, std::string(255, 'W'), false);
    add(&cases, std::string(255, 'i'), true);
    add(&cases, repeated("\xC3\xA9", 254) + "a", true);
    add(&cases, repeated("\xE3\x81\x82", 255), true);
    add(&cases, repeated("\xE9", 255), false);
    add(&cases, repeated("abc.def-", 255), false);

    // What tavro draws besides names: the arrow and paths in the title.
    const char *tavro_texts[] = {"->", "/", "/mnt/sd", "/mnt/sd/games/Super Game (v1.2)", ".", "..",
                                 "Vera.ttf", "tavro.conf", "game.gpe"};
    for (const char *text : tavro_texts) {
        add(&cases, text, false);
        add(&cases, text, true);
    }
    add(&cases, "/mnt/sd/" + repeated("folder/", 240), true);

    // Bytes that are not UTF-8, decoded as SDL_ttf decodes them where no
    // byte past the end is read: a stray continuation byte is its own
    // code point, a lead byte takes the next ones unchecked.
    const char *not_utf8[] = {"\x80" "a", "\xA9", "\xC3\x29" "b", "\xC0\xC1", "\xED\xA0\x80",
                              "\xE3\x81" "a", "a\xBF" "b"};
    for (const char *text : not_utf8)
        add(&cases, text, true);

    return cases;
}
