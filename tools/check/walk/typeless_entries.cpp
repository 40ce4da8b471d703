#include "walk/walk_steps.h"

#include <dirent.h>

// Each typeless entry gets the type of what it is.
static void give_types(int dirfd, std::vector<FolderEntry> *entries)
{
    for (FolderEntry &e : *entries) {
        struct stat st;
        if (e.type == DT_UNKNOWN && fstatat(dirfd, e.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
            e.type = S_ISDIR(st.st_mode) ? DT_DIR : DT_REG;
    }
}

// Entries that come without a type: tavro lists every one of them as a
// file. In the card's view they are the PC's view only: the console's FAT driver
// gives each its type, so the walk takes the type the entry has.
bool typeless_entries(Walk *walk, int dirfd, const Place &place, std::vector<FolderEntry> *entries)
{
    bool any = false;
    for (const FolderEntry &e : *entries)
        any = any || e.type == DT_UNKNOWN;
    if (!any)
        return false;
    const std::string &rel = place.rel;
    if (!walk->console_view) {
        warn_walk(walk, folder_name(rel) +
                            ": the file system gives its entries no type; tavro shows all its folders as files, "
                            "\".\" and \"..\" included, so none of them can be entered and L does nothing: only "
                            "Start leads out",
                  folder_facts("walk.no_types", place));
        return true;
    }
    note_walk(walk, folder_name(rel) + ": this PC's mount gives its entries no type; on the console the card's "
                                       "FAT driver gives each its type, so the check takes the type each entry has",
              folder_facts("walk.no_types", place));
    give_types(dirfd, entries);
    return false;
}
