/*
 * Replaces the listing with the contents of the working directory. The directory is opened and its
 * path read before any entry is stored, so a failure at either point keeps the old path, names and
 * count. The names are then copied into the existing buffers and reordered.
 */
#include "dir_listing.h"
#include "../app/browser_texts.h"

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <unistd.h>

static int fail_read(DIR *dir)
{
    puts(READ_ERROR_MESSAGE);
    if (dir != NULL)
        closedir(dir);
    return -1;
}

// getcwd goes to a scratch buffer first, so a failed query never leaves
// a half-written path for the title bar.
static int read_path(DirListing *listing)
{
    char path[PATH_BUFFER_SIZE];
    if (getcwd(path, sizeof path) == NULL)
        return -1;
    memcpy(listing->path, path, strlen(path) + 1);
    return 1;
}

static void store_entry(DirListing *listing, int i, const dirent *entry)
{
    size_t len = strnlen(entry->d_name, NAME_BUFFER_SIZE - 1);
    memcpy(listing->names[i], entry->d_name, len);
    listing->names[i][len] = '\0';
    listing->kinds[i] = entry_kind(entry->d_type);
}

int read_directory(DirListing *listing)
{
    DIR *dir = opendir(".");
    if (dir == NULL)
        return fail_read(dir);
    if (read_path(listing) < 0)
        return fail_read(dir);

    int i = 0;
    const dirent *entry;
    // The limit is tested first, so i never passes the last slot when the table is full.
    while (keeps_entry(i) && (entry = readdir(dir)) != NULL) {
        store_entry(listing, i, entry);
        i++;
    }
    closedir(dir);

    listing->count = i;
    order_listing(listing);
    return listing->count;
}
