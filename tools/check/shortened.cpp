#include "message_text.h"

// A token too long for tavro is shown by its start alone.
static const size_t SHOWN_START = 40;

std::string shortened(const std::string &token)
{
    if (token.size() <= static_cast<size_t>(LONGEST_TOKEN))
        return shown(token);
    return shown(token.substr(0, SHOWN_START)) + "...";
}
