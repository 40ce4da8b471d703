#include "report/report.h"

#include "screen/screen_drawing.h"

#include <cstring>

static const char HEX[] = "0123456789abcdef";

// The length of the valid UTF-8 character of two bytes or more at p, by
// the browser's own test; 0 where none begins there.
static size_t character_length(const unsigned char *p, size_t left)
{
    size_t n = p[0] >= 0xC0 && p[0] < 0xE0 ? 2 : p[0] >= 0xE0 && p[0] < 0xF0 ? 3 : p[0] >= 0xF0 && p[0] < 0xF8 ? 4 : 0;
    if (n == 0 || n > left)
        return 0;
    char character[5] = {};
    memcpy(character, p, n);
    return is_valid_utf8(character) ? n : 0;
}

static void append_u_escape(std::string *out, unsigned code)
{
    const char escape[] = {'\\', 'u', HEX[(code >> 12) & 0xF], HEX[(code >> 8) & 0xF], HEX[(code >> 4) & 0xF],
                           HEX[code & 0xF]};
    out->append(escape, sizeof escape);
}

// An ASCII byte as JSON writes it.
static void append_ascii(std::string *out, unsigned char c)
{
    switch (c) {
    case '"':
        *out += "\\\"";
        return;
    case '\\':
        *out += "\\\\";
        return;
    case '\n':
        *out += "\\n";
        return;
    case '\r':
        *out += "\\r";
        return;
    case '\t':
        *out += "\\t";
        return;
    default:
        break;
    }
    if (c < 0x20 || c == 0x7F)
        append_u_escape(out, c);
    else
        *out += static_cast<char>(c);
}

void append_json_chars(std::string *out, std::string_view bytes)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(bytes.data());
    size_t i = 0;
    while (i < bytes.size()) {
        if (p[i] < 0x80) {
            append_ascii(out, p[i++]);
            continue;
        }
        size_t n = character_length(p + i, bytes.size() - i);
        if (n == 0) {
            // Valid UTF-8 never yields a surrogate: U+DC80 to U+DCFF stand
            // for the bytes 0x80 to 0xFF alone.
            append_u_escape(out, 0xDC00u + p[i]);
            i++;
            continue;
        }
        out->append(bytes.data() + i, n);
        i += n;
    }
}
