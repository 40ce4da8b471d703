/*
 * Turns the raw bytes of a rules file into text the token reading can use. decode_rules_bytes
 * skips leading UTF-8 marks, asks utf16_form whether the rest is UTF-16, and has utf16_to_utf8
 * convert it. Anything that cannot be told for sure comes back byte for byte, with the reason in
 * not_sure. Bytes not taken for UTF-16 pass through unchanged, marks included, unless they hold a
 * NUL.
 */
#include "rules/rules_reading.h"

#include <string_view>

namespace {

const std::string_view UTF8_BOM = "\xEF\xBB\xBF";
const std::string_view UTF16LE_BOM = "\xFF\xFE";
const std::string_view UTF16BE_BOM = "\xFE\xFF";

struct Utf16Form {
    bool little_endian = true;
    bool marked = false;  // begins with its byte-order mark
};

std::string form_name(const Utf16Form &form)
{
    return std::string("UTF-16 (") + (form.little_endian ? "little" : "big") + "-endian, " +
           (form.marked ? "with a byte-order mark" : "without a byte-order mark: every other byte is NUL") + ")";
}

bool starts_with(std::string_view text, std::string_view start)
{
    // compare clamps the length, so a text shorter than the mark is unequal rather than out of
    // range.
    return text.compare(0, start.size(), start) == 0;
}

// Without a mark, UTF-16 is sure only as ASCII with every other byte
// NUL: at least two code units, each of them 0x01 to 0x7F.
bool unmarked_utf16(std::string_view text, bool little_endian)
{
    if (text.size() < 4 || text.size() % 2 != 0)
        return false;
    for (size_t i = 0; i < text.size(); i += 2) {
        unsigned char low = static_cast<unsigned char>(text[little_endian ? i : i + 1]);
        unsigned char high = static_cast<unsigned char>(text[little_endian ? i + 1 : i]);
        // A zero low byte is refused too, so no text passes in both byte orders and the order they
        // are tried in does not matter.
        if (high != 0 || low == 0 || low >= 0x80)
            return false;
    }
    return true;
}

bool utf16_form(std::string_view text, Utf16Form *form)
{
    // A mark settles the form by itself; odd lengths and bad units after it are left for
    // utf16_to_utf8 to refuse.
    if (starts_with(text, UTF16LE_BOM) || starts_with(text, UTF16BE_BOM)) {
        *form = {starts_with(text, UTF16LE_BOM), true};
        return true;
    }
    for (bool little_endian : {true, false})
        if (unmarked_utf16(text, little_endian)) {
            *form = {little_endian, false};
            return true;
        }
    return false;
}

void append_utf8(unsigned long cp, std::string *out)
{
    if (cp < 0x80) {
        *out += static_cast<char>(cp);
        return;
    }
    // The number of continuation bytes, six bits each. U+20AC needs 2: 0xE0 | 0x2 gives E2, then
    // 82 and AC.
    int extra = cp < 0x800 ? 1 : cp < 0x10000 ? 2 : 3;
    static const unsigned char LEAD[] = {0, 0xC0, 0xE0, 0xF0};
    *out += static_cast<char>(LEAD[extra] | (cp >> (6 * extra)));
    for (int k = extra - 1; k >= 0; k--)
        *out += static_cast<char>(0x80 | ((cp >> (6 * k)) & 0x3F));
}

// The code units as UTF-8, or "" in *why with the reason it is not sure.
std::string utf16_to_utf8(std::string_view text, const Utf16Form &form, std::string *why)
{
    std::string out;
    // ASCII, as rules are, takes one byte of the two.
    out.reserve(text.size() / 2);
    size_t begin = form.marked ? 2 : 0;
    // begin cannot pass the size, since a marked form has at least its two mark bytes.
    if ((text.size() - begin) % 2 != 0) {
        *why = "is " + form_name(form) + " of an odd length, " + std::to_string(text.size()) + " bytes";
        return "";
    }
    auto unit = [&](size_t i) {
        unsigned hi = static_cast<unsigned char>(text[form.little_endian ? i + 1 : i]);
        unsigned lo = static_cast<unsigned char>(text[form.little_endian ? i : i + 1]);
        return static_cast<unsigned long>(hi << 8 | lo);
    };
    int line = 1;
    for (size_t i = begin; i < text.size(); i += 2) {
        unsigned long cp = unit(i);
        // The length is even, so i + 2 inside the text means a whole second unit. D83D DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 2 < text.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            *why = "is " + form_name(form) + " with an unpaired surrogate on line " + std::to_string(line);
            return "";
        } else if (cp == 0) {
            *why = "is " + form_name(form) + " that holds U+0000 on line " + std::to_string(line);
            return "";
        }
        // Counted after the checks, so a line feed belongs to the line it ends.
        line += cp == '\n';
        append_utf8(cp, &out);
    }
    return out;
}

DecodedRules left_as_it_is(const std::string &bytes, const std::string &why)
{
    DecodedRules d;
    d.text = bytes;
    d.not_sure = why;
    return d;
}

}  // namespace

// The length in bytes, not the number of marks: two marks give 6.
size_t leading_marks(const std::string &text)
{
    size_t marks = 0;
    while (std::string_view(text).substr(marks, UTF8_BOM.size()) == UTF8_BOM)
        marks += UTF8_BOM.size();
    return marks;
}

bool begins_with_mark(const std::string &text)
{
    return starts_with(text, UTF8_BOM) || starts_with(text, UTF16LE_BOM) || starts_with(text, UTF16BE_BOM);
}

// UTF-8 marks, then UTF-16 after them, whose own marks are kept for the
// reading to tell: tavro would read them as bytes of the first suffix.
DecodedRules decode_rules_bytes(const std::string &bytes)
{
    DecodedRules d;
    size_t marks = leading_marks(bytes);
    std::string_view rest = std::string_view(bytes).substr(marks);
    Utf16Form form;
    if (!utf16_form(rest, &form)) {
        d.text = bytes;
    } else {
        std::string why;
        d.text = utf16_to_utf8(rest, form, &why);
        // The original bytes go back, UTF-8 marks included, not the part converted so far.
        if (!why.empty())
            return left_as_it_is(bytes, why);
        // The converted text no longer holds these marks, so their number is kept here.
        d.marks_before = marks / UTF8_BOM.size();
        d.utf16 = form_name(form);
    }
    // Converted text cannot hold a NUL, as utf16_to_utf8 refuses U+0000; this catches bytes that
    // were not taken for UTF-16.
    size_t nul = d.text.find('\0');
    if (nul != std::string::npos) {
        int line = 1;
        for (size_t i = 0; i < nul; i++)
            line += d.text[i] == '\n';
        return left_as_it_is(bytes, "holds NUL bytes (the first on line " + std::to_string(line) +
                                        ") and is not UTF-16 text that can be told for sure");
    }
    return d;
}
