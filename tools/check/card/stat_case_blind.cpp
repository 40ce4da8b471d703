#include "card/card.h"

#include "text/text.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

// The entry of dir spelt like part but for case: the exact spelling
// first, as two entries may differ only in case on this machine's copy.
static bool read_spelling(DIR *dir, const std::string &part, std::string *spelt)
{
    // A dup shares the offset, which an earlier read may have left at the end.
    rewinddir(dir);
    std::string wanted = ascii_lower(part);
    bool found = false;
    while (const dirent *e = readdir(dir)) {
        if (e->d_name == part) {
            *spelt = part;
            return true;
        }
        if (!found && ascii_lower(e->d_name) == wanted) {
            *spelt = e->d_name;
            found = true;
        }
    }
    return found;
}

// The entry of the folder at fd spelt like part but for case, as the
// folder spells it: a FAT mount here finds any spelling, and the name
// found is the card's.
static bool find_part(int fd, const std::string &part, std::string *spelt)
{
    struct stat st;
    bool there = fstatat(fd, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    int copy = dup(fd);
    DIR *dir = copy < 0 ? nullptr : fdopendir(copy);
    if (dir == nullptr) {
        if (copy >= 0)
            close(copy);
        // Not readable, but there: as it is asked for.
        *spelt = part;
        return there;
    }
    bool found = read_spelling(dir, part, spelt);
    closedir(dir);
    if (!found && there)
        *spelt = part;
    return found || there;
}

// The last part: followed, as a launcher is. Closes fd.
static int stat_last(int fd, const std::string &spelt, struct stat *st)
{
    int error = fstatat(fd, spelt.c_str(), st, 0) == 0 ? 0 : errno;
    close(fd);
    return error;
}

// The folder part under fd, opened; fd is closed. -1 with errno.
static int step_into(int fd, const std::string &spelt)
{
    int next = openat(fd, spelt.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    int error = errno;
    close(fd);
    errno = error;
    return next;
}

int stat_case_blind(int dirfd, const std::string &path, struct stat *st, std::string *found)
{
    int fd = dup(dirfd);
    if (fd < 0)
        return errno;
    found->clear();
    size_t start = 0;
    for (;;) {
        size_t slash = path.find('/', start);
        bool last = slash == std::string::npos;
        std::string part = path.substr(start, last ? std::string::npos : slash - start);
        start = last ? path.size() : slash + 1;
        // A doubled slash names no part.
        if (part.empty() && !last)
            continue;
        std::string spelt;
        if (part.empty() || !find_part(fd, part, &spelt)) {
            close(fd);
            return ENOENT;
        }
        *found += (found->empty() ? "" : "/") + spelt;
        if (last)
            return stat_last(fd, spelt, st);
        fd = step_into(fd, spelt);
        if (fd < 0)
            return errno;
    }
}
