/*
 * Both overloads must write the same text for the same entries, because the tests compare the
 * output of one with that of the other.
 */
#include "listing_checks.h"

#include <climits>
#include <cstdlib>

std::string describe(const std::vector<ReadEntry> &entries)
{
    std::string text;
    for (const ReadEntry &e : entries)
        text += e.name + (e.is_dir ? "/" : "") + "\n";
    return text;
}

std::string describe(const DirListing &listing)
{
    std::string text;
    // Slots from count on are not read.
    for (int i = 0; i < listing.count; i++) {
        text += listing.names[i];
        if (listing.kinds[i] == KIND_DIRECTORY)
            text += "/";
        else if (listing.kinds[i] != KIND_FILE)
            text += "?" + std::to_string(listing.kinds[i]);
        text += "\n";
    }
    return text;
}
