#include "text/text.h"

#include "screen/screen_drawing.h"

#include <cstdio>

struct CodeRange {
    unsigned long first, last;
};

// Controls, format characters and separators, every space but U+0020,
// DEL among them: generated from UnicodeData.txt.
static const CodeRange ESCAPED[] = {
#include "escaped_ranges.inc"
};

// The ranges are in order: the search stops at the first that starts
// past cp.
static bool escaped_beyond_ascii(unsigned long cp)
{
    for (const CodeRange &r : ESCAPED) {
        if (cp < r.first)
            return false;
        if (cp <= r.last)
            return true;
    }
    return false;
}

// ASCII, by far the most of any name, by a table made once from the
// ranges; beside it the bytes that print as themselves, which NUL is not
// among, so that a string's own closing NUL ends a scan.
struct AsciiEscapes {
    bool escaped[0x80];
    bool plain[0x100] = {};
    AsciiEscapes()
    {
        for (unsigned long c = 0; c < 0x80; c++) {
            escaped[c] = escaped_beyond_ascii(c);
            // A backslash is plain or not by what follows it.
            plain[c] = !escaped[c] && c != '\\';
        }
    }
};
static const AsciiEscapes ASCII_ESCAPES;

static bool escaped(unsigned long cp)
{
    return cp < 0x80 ? ASCII_ESCAPES.escaped[cp] : escaped_beyond_ascii(cp);
}

// How many bytes from the start print as themselves. The string's own
// NUL ends the count, as NUL is escaped: no test of the length a byte.
static size_t plain_prefix(const std::string &bytes)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(bytes.c_str());
    size_t i = 0;
    while (ASCII_ESCAPES.plain[p[i]])
        i++;
    return i;
}

// Whether every byte is ASCII that prints as itself: then the text is
// shown as it is, and is valid UTF-8 with no NUL.
static bool plain_ascii(const std::string &bytes)
{
    return plain_prefix(bytes) == bytes.size();
}

static std::string hex_byte(unsigned char c)
{
    char out[5];
    snprintf(out, sizeof out, "\\x%02x", c);
    return out;
}

// An ASCII character as its byte, any other by its code point.
static std::string escape(unsigned long cp)
{
    if (cp < 0x80)
        return hex_byte(static_cast<unsigned char>(cp));
    // Room for any unsigned long, though a code point needs six digits.
    char u[32];
    snprintf(u, sizeof u, "\\u{%04lX}", cp);
    return u;
}

static bool hex_digit(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A backslash prints as itself ("E:\gpsp\gpsp.gpe") unless it would read
// as the start of an escape, "\x" and two hex digits or "\u{", or it ends
// the text, where the text that follows might make it one: then it is
// \x5c, so that no two texts print alike.
static bool backslash_escaped(const unsigned char *after, size_t left)
{
    if (left == 0)
        return true;
    if (after[0] == 'x')
        return left >= 3 && hex_digit(after[1]) && hex_digit(after[2]);
    return after[0] == 'u' && left >= 2 && after[1] == '{';
}

// Length and code point of the UTF-8 character at p, valid already.
static size_t decode(const unsigned char *p, unsigned long *cp)
{
    size_t n = p[0] < 0x80 ? 1 : p[0] < 0xE0 ? 2 : p[0] < 0xF0 ? 3 : 4;
    unsigned long v = n == 1 ? p[0] : p[0] & (0x7F >> n);
    for (size_t i = 1; i < n; i++)
        v = (v << 6) | (p[i] & 0x3F);
    *cp = v;
    return n;
}

// Valid UTF-8 as UTF-8, anything else as Latin-1, by the browser's own
// test on the whole name. What needs no escape is appended a run at a
// time.
void append_shown(std::string *out, const std::string &bytes)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(bytes.data());
    size_t size = bytes.size();
    size_t i = plain_prefix(bytes);
    if (i == size) {
        *out += bytes;
        return;
    }
    // The plain ASCII before i is whole characters in either reading.
    bool utf8 = bytes.find('\0') == std::string::npos && is_valid_utf8(bytes.c_str());
    size_t run = 0;  // the first byte not yet appended
    while (i < size) {
        unsigned long cp = p[i];
        size_t n = utf8 ? decode(p + i, &cp) : 1;
        bool as_byte = !utf8 && cp >= 0x80;
        bool escape_it = cp == '\\' ? backslash_escaped(p + i + 1, size - i - 1) : escaped(cp);
        if (as_byte || escape_it) {
            out->append(bytes, run, i - run);
            *out += as_byte ? hex_byte(p[i]) : escape(cp);
            run = i + n;
        }
        i += n;
    }
    out->append(bytes, run, size - run);
}

std::string shown(const std::string &bytes)
{
    if (plain_ascii(bytes))
        return bytes;
    std::string out;
    append_shown(&out, bytes);
    return out;
}
