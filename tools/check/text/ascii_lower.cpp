/*
 * Folds A-Z by plain arithmetic, so the locale never affects other bytes.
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

