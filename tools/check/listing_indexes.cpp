/*
 * Finds the order in which a folder's entries are listed: each entry's type becomes a kind, and
 * listing_order turns the kinds into indexes into entries.
 */
#include "walk.h"

#include "listing/dir_listing.h"

std::vector<size_t> listing_indexes(const std::vector<FolderEntry> &entries)
{
    int kinds[MAX_ENTRIES];
    int count = 0;
    // Stops at the first index keeps_entry refuses, so later entries get no index at all.
    while (static_cast<size_t>(count) < entries.size() && keeps_entry(count)) {
        kinds[count] = entry_kind(entries[static_cast<size_t>(count)].type);
        count++;
    }
    int order[MAX_ENTRIES];
    int placed = listing_order(kinds, count, order);
    return std::vector<size_t>(order, order + placed);
}
