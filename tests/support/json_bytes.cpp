#include "json_bytes.h"

static int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The four hex digits of a \u escape at text[at].
static bool code_unit(std::string_view text, size_t at, unsigned *unit)
{
    if (at + 4 > text.size())
        return false;
    *unit = 0;
    for (size_t i = at; i < at + 4; i++) {
        int d = hex_digit(text[i]);
        if (d < 0)
            return false;
        *unit = *unit * 16 + static_cast<unsigned>(d);
    }
    return true;
}

// Writes one to four bytes by the size of cp: 0xE9 gives C3 A9.
static void append_utf8(std::string *out, unsigned cp)
{
    if (cp < 0x80) {
        *out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        *out += static_cast<char>(0xC0 | (cp >> 6));
        *out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *out += static_cast<char>(0xE0 | (cp >> 12));
        *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *out += static_cast<char>(0xF0 | (cp >> 18));
        *out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The \u escape at text[*at] (after its backslash and u), and a low half
// after a high one.
static bool u_escape(std::string_view text, size_t *at, std::string *bytes)
{
    unsigned unit;
    if (!code_unit(text, *at, &unit))
        return false;
    *at += 4;
    if (unit >= 0xDC80 && unit <= 0xDCFF) {
        *bytes += static_cast<char>(unit - 0xDC00);
        return true;
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        unsigned low;
        if (text.substr(*at, 2) != "\\u" || !code_unit(text, *at + 2, &low) || low < 0xDC00 || low > 0xDFFF)
            return false;
        *at += 6;
        append_utf8(bytes, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        return true;
    }
    // Low halves outside DC80 to DCFF with no high half before them.
    if (unit >= 0xDC00 && unit <= 0xDFFF)
        return false;
    append_utf8(bytes, unit);
    return true;
}

bool json_string_bytes(std::string_view text, size_t *at, std::string *bytes)
{
    // Works on a copy, so *at moves only on success; bytes may hold a partial result after a
    // failure.
    size_t i = *at;
    if (i >= text.size() || text[i] != '"')
        return false;
    i++;
    bytes->clear();
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i++]);
        if (c == '"') {
            *at = i;
            return true;
        }
        if (c < 0x20)
            return false;
        if (c != '\\') {
            *bytes += static_cast<char>(c);
            continue;
        }
        if (i >= text.size())
            return false;
        char e = text[i++];
        // The two strings run in parallel: the n at index 5 of SIMPLE picks the newline at index 5
        // of MEANS.
        static const std::string_view SIMPLE = "\"\\/bfnrt", MEANS = "\"\\/\b\f\n\r\t";
        size_t simple = SIMPLE.find(e);
        if (simple != std::string_view::npos)
            *bytes += MEANS[simple];
        else if (e != 'u' || !u_escape(text, &i, bytes))
            return false;
    }
    return false;
}

bool json_field_bytes(std::string_view line, const std::string &key, std::string *bytes)
{
    // Inside a string every quote is escaped, so the key's quote, name,
    // quote and colon are found only where the key is.
    size_t at = line.find("\"" + key + "\":");
    if (at == std::string_view::npos)
        return false;
    // Skips two quotes and the colon, landing on the value's opening quote; a space there makes
    // the read fail.
    at += key.size() + 3;
    return json_string_bytes(line, &at, bytes);
}
