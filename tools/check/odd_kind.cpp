/*
 * Says in words why a directory entry is not a plain file to tavro, or gives "" and leaves its
 * stat in target. The entry is looked at first without following a link; only a symlink is then
 * followed, and the checks on the type run on what it leads to.
 */
#include "walk.h"

#include "message_text.h"

#include <cerrno>
#include <cstring>

// A symlink, followed by stat, which opens nothing: what keeps tavro from
// using it as a file, or "" with target filled.
static std::string symlink_problem(int dirfd, const char *name, struct stat *target)
{
    if (fstatat(dirfd, name, target, 0) != 0) {
        if (errno == ELOOP)
            return "a symlink loop";
        if (errno == ENOENT)
            return "a symlink to nothing";
        return std::string("a symlink that cannot be followed (") + strerror(errno) + ")";
    }
    if (S_ISDIR(target->st_mode))
        return "a symlink to a folder; tavro lists it as a file and does not enter it";
    return "";
}

std::string odd_kind(int dirfd, const char *name, struct stat *target)
{
    struct stat st;
    // Without AT_SYMLINK_NOFOLLOW a dangling link would fail here and never reach the symlink
    // wording.
    if (fstatat(dirfd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return cannot_be_looked_at(errno);
    *target = st;
    std::string problem = S_ISLNK(st.st_mode) ? symlink_problem(dirfd, name, target) : "";
    if (!problem.empty())
        return problem;
    // A symlink to a folder has already returned, so this is a real folder.
    if (S_ISDIR(target->st_mode))
        return "a folder that readdir gives no type; tavro lists it as a file and does not enter it";
    if (S_ISFIFO(target->st_mode))
        return "a FIFO; tavro lists it as a file";
    if (S_ISSOCK(target->st_mode))
        return "a socket; tavro lists it as a file";
    if (S_ISCHR(target->st_mode) || S_ISBLK(target->st_mode))
        return "a device file; tavro lists it as a file";
    return "";
}
