/*
 * Tells whether an entry is something other than a plain file, and in what words. odd_kind looks
 * at the entry itself, then, for a symlink, at what it leads to, and judges the type it ends with.
 * True means kind is filled; false leaves kind alone and target holding the file's stat, which
 * visit_file needs for its execute check.
 */
#include "walk/walk_steps.h"

#include "text/text.h"
#include "start_file_kind.h"

#include <cerrno>
#include <cstring>

// Returns true whatever it is given, so a caller can fill kind and report the oddity in one
// statement.
static bool odd(OddKind *kind, const std::string &one, const std::string &many, const char *fact)
{
    *kind = {one, many, fact};
    return true;
}

// A symlink, followed by stat, which opens nothing: what keeps tavro from
// using it as a file, or false with target filled.
static bool symlink_problem(int dirfd, const char *name, struct stat *target, OddKind *kind)
{
    if (fstatat(dirfd, name, target, 0) != 0) {
        int error = errno;
        // Said as tavro-check says it of a start file.
        if (const SymlinkWords *dead = dead_symlink(error))
            return odd(kind, dead->one, dead->many, error == ELOOP ? "walk.symlink_loop" : "walk.symlink_to_nothing");
        // The reason goes into both wordings; tell_odd groups by the first, so links that fail for
        // different reasons get separate lines.
        std::string why = ": " + plain_error(error);
        return odd(kind, "a symlink that cannot be followed" + why, "symlinks that cannot be followed" + why,
                   "walk.symlink_unfollowed");
    }
    if (S_ISDIR(target->st_mode))
        return odd(kind, "a symlink to a folder; tavro lists it as a file and does not enter it",
                   "symlinks to folders; tavro lists them as files and does not enter them", "walk.symlink_to_folder");
    return false;
}

bool odd_kind(int dirfd, const char *name, struct stat *target, OddKind *kind)
{
    struct stat st;
    if (fstatat(dirfd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        std::string why = cannot_be_looked_at(errno);
        return odd(kind, why, "entries that " + why, "walk.not_looked_at");
    }
    *target = st;
    // A symlink that passes has target overwritten with what it points to, so a link to a FIFO is
    // told of as a FIFO below.
    if (S_ISLNK(st.st_mode) && symlink_problem(dirfd, name, target, kind))
        return true;
    // Only a real folder gets here, as a symlink to one has already returned.
    if (S_ISDIR(target->st_mode))
        return odd(kind, "a folder that readdir gives no type; tavro lists it as a file and does not enter it",
                   "folders that readdir gives no type; tavro lists them as files and does not enter them",
                   "walk.untyped_folder");
    // A regular file skips kind_words, and a type without words there also counts as not odd.
    if (const KindWords *words = S_ISREG(target->st_mode) ? nullptr : kind_words(target->st_mode)) {
        const char *fact = S_ISFIFO(target->st_mode) ? "walk.fifo" : S_ISSOCK(target->st_mode) ? "walk.socket"
                                                                                             : "walk.device";
        return odd(kind, words->one + std::string("; tavro lists it as a file"),
                   words->many + std::string("; tavro lists them as files"), fact);
    }
    return false;
}
