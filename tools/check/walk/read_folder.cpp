#include "walk/walk_steps.h"

#include "report/consequences.h"
#include "listing/dir_listing.h"

#include <cerrno>
#include <dirent.h>
#include <unistd.h>

// Every entry readdir returns, in its order; -1 with errno when the folder
// cannot be read at all. A read error part-way ends the list, as it ends
// tavro's.
static int read_entries(int fd, std::vector<FolderEntry> *entries)
{
    DIR *dir = fdopendir(fd);
    if (dir == nullptr) {
        int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    while (const dirent *e = readdir(dir))
        entries->push_back({e->d_name, e->d_type});
    closedir(dir);
    return 0;
}

// Whether tavro gets into the folder: false, with the warning, when its
// path is too long for tavro or chdir fails.
static bool enterable(Walk *walk, int fd, const Place &place)
{
    // getcwd gets tavro's path buffer: a longer path fails to read.
    if (place.console_path.size() >= static_cast<size_t>(PATH_BUFFER_SIZE)) {
        warn_walk(walk, place_name(place) + ": its path on the console has " +
                            std::to_string(place.console_path.size()) + " characters; tavro cannot read it: " +
                            KEEPS_OLD_LISTING,
                  folder_facts("walk.path_too_long", place));
        return false;
    }
    // tavro enters a folder with chdir, which needs search permission.
    if (faccessat(fd, ".", X_OK, AT_EACCESS) != 0) {
        int error = errno;
        warn_not_enterable(walk, place, error);
        return false;
    }
    return true;
}

int read_folder(Walk *walk, int fd, const Place &place, std::vector<FolderEntry> *entries)
{
    if (!enterable(walk, fd, place)) {
        close(fd);
        return -1;
    }
    // readdir takes one descriptor; the other stays for the entries.
    int dirfd = dup(fd);
    if (dirfd < 0) {
        int error = errno;
        close(fd);
        warn_unreadable(walk, place, error);
        return -1;
    }
    if (read_entries(fd, entries) != 0) {
        int error = errno;
        close(dirfd);
        warn_unreadable(walk, place, error);
        return -1;
    }
    return dirfd;
}
