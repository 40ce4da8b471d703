#include "text/text.h"

#include "screen/screen_drawing.h"

#include <algorithm>
#include <string_view>

// Past this many characters a token no longer reads as one: it is cut
// there, and its whole length said.
static const size_t TOKEN_MOST = 60;

// Whether the shown text has an escape at i: a backslash shown as itself
// is never followed by "x" and two hex digits, nor by "u{".
static bool escape_at(std::string_view text, size_t i)
{
    auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); };
    if (text[i] != '\\' || i + 1 >= text.size())
        return false;
    if (text[i + 1] == 'x')
        return i + 3 < text.size() && hex(text[i + 2]) && hex(text[i + 3]);
    return text[i + 1] == 'u' && i + 2 < text.size() && text[i + 2] == '{';
}

// Length of the piece of shown text at i: an escape (\xNN or \u{...}),
// or one UTF-8 character (a plain backslash among them).
static size_t piece_length(std::string_view text, size_t i)
{
    if (escape_at(text, i)) {
        size_t end = text[i + 1] == 'u' ? text.find('}', i) : i + 3;
        return std::min(end, text.size() - 1) + 1 - i;
    }
    unsigned char c = static_cast<unsigned char>(text[i]);
    size_t n = c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    return std::min(n, text.size() - i);
}

// Where the cut falls: after the last whole piece within `most`
// characters, an escape counted by its characters. npos when the text
// fits.
static size_t cut_at(std::string_view text, size_t most)
{
    size_t characters = 0, i = 0, cut = std::string::npos;
    while (i < text.size()) {
        size_t n = piece_length(text, i);
        size_t width = escape_at(text, i) ? n : 1;
        if (characters + width > most && cut == std::string::npos)
            cut = i;
        characters += width;
        i += n;
    }
    return characters > most ? cut : std::string::npos;
}

// The start of a token that was cut in the middle of a UTF-8 character
// ends before it, so that a UTF-8 token is still drawn as UTF-8.
static std::string whole_characters(const std::string &start)
{
    if (start.find('\0') != std::string::npos || is_valid_utf8(start.c_str()))
        return start;
    for (size_t back = 1; back <= 3 && back <= start.size(); back++) {
        std::string shorter = start.substr(0, start.size() - back);
        if (is_valid_utf8(shorter.c_str()))
            return shorter;
    }
    return start;
}

// The shown text is written where it goes and cut there: a name that
// fits, nearly every one, costs no string of its own.
static void append_cut(std::string *out, const std::string &bytes, size_t size, size_t most)
{
    bool partial = size > bytes.size();
    size_t start = out->size();
    if (partial)
        append_shown(out, whole_characters(bytes));
    else
        append_shown(out, bytes);
    size_t shown_size = out->size() - start;
    // No more bytes than `most` are no more characters: nearly every name.
    if (!partial && shown_size <= most)
        return;
    size_t at = cut_at(std::string_view(*out).substr(start), most);
    if (at == std::string::npos && !partial)
        return;
    if (at != std::string::npos)
        out->resize(start + at);
    *out += "... (";
    *out += std::to_string(size);
    *out += " bytes)";
}

static std::string cut(const std::string &bytes, size_t size, size_t most)
{
    std::string text;
    append_cut(&text, bytes, size, most);
    return text;
}

std::string shortened(const std::string &start, size_t size)
{
    return cut(start, size, TOKEN_MOST);
}

std::string shortened(const std::string &token)
{
    return cut(token, token.size(), TOKEN_MOST);
}

std::string quoted(const std::string &token)
{
    return "\"" + shortened(token) + "\"";
}

std::string quoted(const std::string &start, size_t size)
{
    return "\"" + shortened(start, size) + "\"";
}

std::string quoted_pair(const std::string &first, const std::string &second)
{
    return "\"" + shortened(first) + " " + shortened(second) + "\"";
}

std::string shortened_name(const std::string &name)
{
    return cut(name, name.size(), NAME_MOST);
}

void append_shortened_name(std::string *out, const std::string &name)
{
    append_cut(out, name, name.size(), NAME_MOST);
}

std::string shortened_path(const std::string &path)
{
    std::string out, part;
    size_t start = 0;
    for (;;) {
        size_t slash = path.find('/', start);
        part.assign(path, start, slash == std::string::npos ? std::string::npos : slash - start);
        append_shortened_name(&out, part);
        if (slash == std::string::npos)
            return out;
        out += '/';
        start = slash + 1;
    }
}
