/*
 * Works out which of a folder's entries are listed and in what order, as indexes into the caller's
 * vector, and words the warning for those past MAX_ENTRIES.
 */
#include "walk/walk_steps.h"
#include "listing/dir_listing.h"
#include "text/text.h"

std::vector<size_t> listing_indexes(const std::vector<FolderEntry> &entries)
{
    int kinds[MAX_ENTRIES];
    int count = 0;
    // Both arrays hold MAX_ENTRIES, so keeps_entry has to turn false by then.
    while (static_cast<size_t>(count) < entries.size() && keeps_entry(count)) {
        kinds[count] = entry_kind(entries[static_cast<size_t>(count)].type);
        count++;
    }
    int order[MAX_ENTRIES];
    int placed = listing_order(kinds, count, order);
    return std::vector<size_t>(order, order + placed);
}

void warn_dropped(Walk *walk, const Place &place, const std::vector<FolderEntry> &entries)
{
    // Call only with more than MAX_ENTRIES entries, or the unsigned subtraction wraps; with two
    // more, dropped is 2 and the loop names the last two.
    size_t dropped = entries.size() - MAX_ENTRIES;
    std::vector<std::string> names;
    for (size_t i = MAX_ENTRIES; i < entries.size(); i++)
        names.push_back("\"" + shortened_name(entries[i].name) + "\"");
    warn_walk(walk, folder_name(place.rel) + ": " + std::to_string(entries.size()) +
                        " entries with . and ..; tavro shows the first " + std::to_string(MAX_ENTRIES) +
                        " that readdir returns and drops " +
                        std::to_string(dropped) + ": " + listed(names),
              folder_facts("walk.dropped", place));
}
