/*
 * Folds A to Z alone, whatever the locale, so the bytes of UTF-8 names stay unchanged.
 */
#include "text/text.h"

std::string ascii_lower(const std::string &text)
{
    std::string lower = text;
    for (char &c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

bool ends_case_blind(const std::string &text, const std::string &lower_end)
{
    // Without this, `start` would wrap around below zero. `lower_end` must be lower case already:
    // only `text` is folded.
    if (lower_end.size() > text.size())
        return false;
    size_t start = text.size() - lower_end.size();
    for (size_t i = 0; i < lower_end.size(); i++) {
        char c = text[start + i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != lower_end[i])
            return false;
    }
    return true;
}
