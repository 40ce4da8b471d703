/*
 * Warns that a folder holds more entries than tavro lists, naming those past the limit in
 * readdir's order.
 */
#include "walk.h"

#include "listing/dir_listing.h"
#include "message_text.h"

void warn_dropped(Walk *walk, const std::string &rel, const std::vector<FolderEntry> &entries)
{
    // Callers must pass more than MAX_ENTRIES entries, as this unsigned subtraction would wrap
    // below that.
    size_t dropped = entries.size() - MAX_ENTRIES;
    std::vector<std::string> names;
    for (size_t i = MAX_ENTRIES; i < entries.size(); i++)
        names.push_back("\"" + shortened_name(entries[i].name) + "\"");
    warn_walk(walk, folder_name(rel) + ": " + std::to_string(entries.size()) +
                        " entries with . and ..; tavro shows the first " + std::to_string(MAX_ENTRIES) +
                        " that readdir returns and drops " +
                        std::to_string(dropped) + ": " + listed(names));
}
