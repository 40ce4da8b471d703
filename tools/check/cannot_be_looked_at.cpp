/*
 * Words an errno value as a sentence's ending, strerror's text in brackets.
 */
#include "message_text.h"

#include <cstring>

std::string cannot_be_looked_at(int error)
{
    return std::string("cannot be looked at (") + strerror(error) + ")";
}
