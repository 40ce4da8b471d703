/*
 * Takes the path buffer and one name buffer for each slot; read_directory later overwrites them
 * instead of allocating.
 */
#include "dir_listing.h"

#include <cstdlib>

int alloc_listing(DirListing *listing)
{
    listing->count = 0;
    listing->path = static_cast<char *>(malloc(PATH_BUFFER_SIZE));
    if (listing->path == NULL)
        return -1;
    // Empty text, so the title can still be drawn if the first read fails.
    listing->path[0] = '\0';
    for (int i = 0; i < MAX_ENTRIES; i++) {
        listing->names[i] = static_cast<char *>(malloc(NAME_BUFFER_SIZE));
        if (listing->names[i] == NULL)
            return -1;
        listing->names[i][0] = '\0';
        listing->kinds[i] = KIND_FILE;
    }
    return MAX_ENTRIES;
}
