#include "walk/walk_steps.h"

#include "report/consequences.h"
#include "text/text.h"

#include <cstring>

std::string folder_name(const std::string &rel)
{
    return rel.empty() ? "./" : shortened_path(rel);
}

std::string both_names(const std::string &rel, const std::string &console_rel)
{
    if (rel == console_rel)
        return shortened_path(rel);
    return shortened_path(rel) + " (on the console: " + shortened_path(console_rel) + ")";
}

std::string place_name(const Place &place)
{
    return place.rel == place.console_rel ? folder_name(place.rel) : both_names(place.rel, place.console_rel);
}

void warn_walk(Walk *walk, const std::string &text)
{
    warn(walk->findings, text);
}

void note_walk(Walk *walk, const std::string &text)
{
    note(walk->findings, text);
}

// opendir fails after chdir went in.
void warn_unreadable(Walk *walk, const std::string &shown_rel, int error)
{
    warn_walk(walk, shown_rel + ": cannot be read (" + strerror(error) + "); " + KEEPS_OLD_LISTING);
}

// chdir fails: tavro reads the folder it stands in again.
void warn_not_enterable(Walk *walk, const std::string &shown_rel, int error)
{
    warn_walk(walk, shown_rel + ": cannot be entered (" + strerror(error) +
                        "); tavro stays where it is, reads that folder again, puts the arrow on the first entry and "
                        "prints nothing");
}
