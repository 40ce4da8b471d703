#include "card/card.h"

#include "text/text.h"

#include <cstring>

// Besides letters and digits, what an 8.3 short name may hold.
static const char *const SHORT_NAME_MARKS = "!#$%&'()-@^_`{}~";

static bool short_name_part(const std::string &part, size_t longest)
{
    if (part.empty() || part.size() > longest)
        return false;
    for (unsigned char c : part)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || (c != '\0' && strchr(SHORT_NAME_MARKS, c))))
            return false;
    return true;
}

// The console mounts the card with shortname=lower: a name stored as an
// 8.3 short entry alone, as cameras and old tools write them, reads in
// lower case there, while a PC (shortname=mixed) shows it in capitals.
std::string console_name(const std::string &name)
{
    size_t dot = name.find('.');
    bool fits = dot == std::string::npos
                    ? short_name_part(name, 8)
                    : short_name_part(name.substr(0, dot), 8) && short_name_part(name.substr(dot + 1), 3);
    return fits ? ascii_lower(name) : name;
}
