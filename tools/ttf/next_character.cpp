#include "ttf_on_freetype.h"

namespace {

// Where the lead byte's own bits start (its mask) and how many
// continuation bytes follow, by the lead byte's top bits.
struct LeadByte {
    unsigned char at_least;
    unsigned char value_mask;
    int continuations;
};

const LeadByte lead_bytes[] = {
    {0xF8, 0x00, -1},  // no character starts so: the font's missing glyph
    {0xF0, 0x07, 3},
    {0xE0, 0x0F, 2},
    {0xC0, 0x1F, 1},
    {0x00, 0xFF, 0},   // ASCII, and a stray continuation byte as itself
};

// A code point no font has: draws glyph 0.
const unsigned long NO_CHARACTER = 0xFFFFFFFFUL;

}  // namespace

unsigned long next_character(const char **text, int utf8)
{
    const unsigned char *at = reinterpret_cast<const unsigned char *>(*text);
    if (*at == 0)
        return 0;
    if (!utf8) {
        *text += 1;
        return *at;
    }
    const LeadByte *lead = lead_bytes;
    while (*at < lead->at_least)
        ++lead;
    if (lead->continuations < 0) {
        *text += 1;
        return NO_CHARACTER;
    }
    unsigned long code = *at & lead->value_mask;
    ++at;
    // Continuation bytes give their low six bits unchecked; one cut off by
    // the end counts as zero, and the end stays where it is.
    for (int i = 0; i < lead->continuations; ++i) {
        code <<= 6;
        if (*at != 0) {
            code |= *at & 0x3F;
            ++at;
        }
    }
    *text = reinterpret_cast<const char *>(at);
    return code;
}
