#include "screen_drawing.h"

// What may follow a lead byte: how many continuation bytes, and the range
// of the first of them. The narrow ranges after E0, ED, F0 and F4 shut out
// overlong forms, the surrogates and everything above U+10FFFF.
struct LeadByte {
    unsigned char low, high;      // the lead bytes this row covers
    int continuations;
    unsigned char next_low, next_high;
};

static const LeadByte LEAD_BYTES[] = {
    {0xC2, 0xDF, 1, 0x80, 0xBF},
    {0xE0, 0xE0, 2, 0xA0, 0xBF},
    {0xE1, 0xEC, 2, 0x80, 0xBF},
    {0xED, 0xED, 2, 0x80, 0x9F},
    {0xEE, 0xEF, 2, 0x80, 0xBF},
    {0xF0, 0xF0, 3, 0x90, 0xBF},
    {0xF1, 0xF3, 3, 0x80, 0xBF},
    {0xF4, 0xF4, 3, 0x80, 0x8F},
};
static const int LEAD_BYTE_COUNT = sizeof LEAD_BYTES / sizeof LEAD_BYTES[0];

static const LeadByte *find_lead(unsigned char c)
{
    for (int i = 0; i < LEAD_BYTE_COUNT; i++)
        if (c >= LEAD_BYTES[i].low && c <= LEAD_BYTES[i].high)
            return &LEAD_BYTES[i];
    return NULL;
}

static bool is_continuation(unsigned char c)
{
    return c >= 0x80 && c <= 0xBF;
}

// Length of the character at p, or 0 when no valid one starts there. A
// sequence cut off by the terminator fails, as the NUL is no continuation.
static int character_length(const unsigned char *p)
{
    if (p[0] < 0x80)
        return 1;
    const LeadByte *lead = find_lead(p[0]);
    if (lead == NULL || p[1] < lead->next_low || p[1] > lead->next_high)
        return 0;
    for (int i = 2; i <= lead->continuations; i++)
        if (!is_continuation(p[i]))
            return 0;
    return lead->continuations + 1;
}

int is_valid_utf8(const char *text)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
    while (*p != '\0') {
        int length = character_length(p);
        if (length == 0)
            return 0;
        p += length;
    }
    return 1;
}
