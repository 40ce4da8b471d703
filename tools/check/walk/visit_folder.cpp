/*
 * Walks one folder and, through visit_subfolder, everything beneath it, depth-first. visit_folder
 * reads the entries, puts them in tavro's order and sends each one to the leftover lines, to a
 * nested visit or to visit_file. What the files and leftovers add to the shared FolderVisit is
 * told only after the loop, so a subfolder's collected lines come out before its parent's.
 */
#include "walk/walk_steps.h"

#include "card/card.h"
#include "listing/dir_listing.h"
#include "text/text.h"

#include <cerrno>
#include <unistd.h>

// A folder in the listing, entered as tavro would.
static void visit_subfolder(Walk *walk, int dirfd, const Place &place, const std::string &name)
{
    int sub = openat(dirfd, name.c_str(), FOLDER_FLAGS);
    // Kept now, since the calls below may change errno before warn_unreadable needs it.
    int error = errno;
    std::string console = walk->console_view ? console_name(name) : name;
    // rel and console_rel end in "/" but console_path does not: "a/" and "/card/a" with name "b"
    // give "a/b/" and "/card/a/b".
    Place inside = {place.rel + name + "/", place.console_rel + console + "/", place.console_path + "/" + console};
    if (sub >= 0) {
        visit_folder(walk, sub, inside);
        return;
    }
    // Without read permission the folder cannot be opened here, though
    // tavro may still enter it.
    if (faccessat(dirfd, name.c_str(), X_OK, AT_EACCESS) != 0)
        warn_not_enterable(walk, inside, errno);
    else
        warn_unreadable(walk, inside, error);
}

void visit_folder(Walk *walk, int fd, const Place &place)
{
    std::vector<FolderEntry> entries;
    int dirfd = read_folder(walk, fd, place, &entries);
    if (dirfd < 0)
        return;
    // The index of the last entry tells whether all are kept; an empty folder would ask about -1.
    if (!entries.empty() && !keeps_entry(static_cast<int>(entries.size()) - 1))
        warn_dropped(walk, place, entries);
    FolderVisit folder;
    folder.dirfd = dirfd;
    folder.place = &place;
    folder.one_name = place.rel == place.console_rel;
    folder.shown_rel = shortened_path(place.rel);
    folder.shown_console_rel = folder.one_name ? folder.shown_rel : shortened_path(place.console_rel);
    // Must come before listing_indexes, which needs the types this may fill in.
    folder.no_types = typeless_entries(walk, dirfd, place, &entries);
    for (size_t i : listing_indexes(entries)) {
        const std::string &name = entries[i].name;
        // Walking into these would visit the same folders again without end.
        if (name == "." || name == "..")
            continue;
        bool is_folder = entry_kind(entries[i].type) == KIND_DIRECTORY;
        // Another system's folder is its own: named, not walked.
        const LeftoverKind *leftover = is_folder ? leftover_kind(name, true) : nullptr;
        if (leftover != nullptr) {
            std::string console = walk->console_view ? console_name(name) : name;
            tell_leftover(walk, &folder, *leftover, name, console, 
                          both_names(place.rel + name + "/", place.console_rel + console + "/"), -1);
        } else if (is_folder)
            visit_subfolder(walk, dirfd, place, name);
        else
            visit_file(walk, &folder, name);
    }
    // Has to wait for the loop, which is still adding entries and counts to the lines.
    tell_kind_lines(walk, &folder);
    close(dirfd);
}
