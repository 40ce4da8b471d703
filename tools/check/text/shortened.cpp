#include "text/text.h"

#include "screen/screen_drawing.h"

#include <algorithm>

// Past this many characters a token no longer reads as one: it is cut
// there, and its whole length said.
static const size_t TOKEN_MOST = 60;

// Length of the piece of shown text at i: an escape (\xNN or \u{...}),
// as every backslash there starts one, or one UTF-8 character.
static size_t piece_length(const std::string &text, size_t i)
{
    if (text[i] == '\\') {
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
static size_t cut_at(const std::string &text, size_t most)
{
    size_t characters = 0, i = 0, cut = std::string::npos;
    while (i < text.size()) {
        size_t n = piece_length(text, i);
        size_t width = text[i] == '\\' ? n : 1;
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

static std::string cut(const std::string &bytes, size_t size, size_t most)
{
    bool partial = size > bytes.size();
    std::string text = shown(partial ? whole_characters(bytes) : bytes);
    // No more bytes than `most` are no more characters: nearly every name.
    if (!partial && text.size() <= most)
        return text;
    size_t at = cut_at(text, most);
    if (at == std::string::npos && !partial)
        return text;
    return text.substr(0, at) + "... (" + std::to_string(size) + " bytes)";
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

std::string shortened_path(const std::string &path)
{
    std::string out;
    size_t start = 0;
    for (;;) {
        size_t slash = path.find('/', start);
        out += shortened_name(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos)
            return out;
        out += '/';
        start = slash + 1;
    }
}
