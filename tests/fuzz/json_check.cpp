#include "json_check.h"

#include "json_bytes.h"
#include "report/report.h"
#include "screen/screen_drawing.h"

#include <nlohmann/json.hpp>

namespace {

std::string hex(const std::string &bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 0xF];
    }
    return out;
}

// Valid UTF-8, NUL bytes (U+0000) included, by the browser's own test.
bool valid_utf8(const std::string &bytes)
{
    size_t start = 0;
    for (;;) {
        size_t nul = bytes.find('\0', start);
        if (!is_valid_utf8(bytes.substr(start, nul - start).c_str()))
            return false;
        if (nul == std::string::npos)
            return true;
        start = nul + 1;
    }
}

std::string escaped(const std::string &bytes)
{
    std::string chars;
    append_json_chars(&chars, bytes);
    return chars;
}

// The file lines escape a path in pieces: cut around an ASCII byte, the
// pieces make the whole.
std::string check_pieces(const std::string &bytes)
{
    size_t ascii = 0;
    while (ascii < bytes.size() && static_cast<unsigned char>(bytes[ascii]) >= 0x80)
        ascii++;
    if (ascii == bytes.size())
        return "";
    for (size_t cut : {ascii, ascii + 1}) {
        std::string first = bytes.substr(0, cut), second = bytes.substr(cut);
        std::string pieces;
        append_json_chars(&pieces, first);
        append_json_chars(&pieces, second);
        if (pieces != escaped(bytes))
            return "cut at " + std::to_string(cut) + ", the pieces are not the whole: " + pieces;
    }
    return "";
}

std::string check_json(const std::string &bytes)
{
    std::string json = "\"" + escaped(bytes) + "\"";
    for (unsigned char c : json)
        if (c < 0x20 || c == 0x7F)
            return "a control byte is written as it is";
    if (!valid_utf8(json))
        return "the string is not UTF-8";
    size_t at = 0;
    std::string back;
    if (!json_string_bytes(json, &at, &back) || at != json.size())
        return "the string does not read as one JSON string: " + json;
    if (back != bytes)
        return "the string reads back as other bytes: " + json;
    // Where the bytes are UTF-8, a JSON library reads the same string;
    // where they are not, the string holds a lone surrogate, which
    // nlohmann refuses.
    bool utf8 = valid_utf8(bytes);
    nlohmann::json parsed = nlohmann::json::parse(json, nullptr, false);
    if (parsed.is_discarded() == utf8)
        return utf8 ? "nlohmann refuses the string: " + json
                    : "nlohmann reads a string of bytes that are not UTF-8: " + json;
    if (utf8 && parsed.get<std::string>() != bytes)
        return "nlohmann reads other bytes: " + json;
    return check_pieces(bytes);
}

}  // namespace

std::string check_json_input(const uint8_t *data, size_t size)
{
    std::string bytes(reinterpret_cast<const char *>(data), size);
    std::string problem = check_json(bytes);
    return problem.empty() ? "" : problem + "\nbytes: " + hex(bytes);
}
