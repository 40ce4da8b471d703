// One --fix at a time on a folder. Without it, a second run took the
// first one's temporary file for a killed run's and removed it, and the
// first then failed at its rename and said tavro.conf was unchanged.
#include "write/write_steps.h"

#include "write/io_calls.h"

#include <cerrno>
#include <cstring>
#include <sys/file.h>

// A file system that keeps no flock locks (or none on folders).
static bool no_locks_here(int error)
{
    return error == ENOSYS || error == EINVAL || error == ENOLCK;
}

int lock_folder(int folder, RulesReplacement *replacement)
{
    // Not waited for: a run that hangs (a stopped terminal, a card gone
    // from under a FUSE mount) would hang this one with it.
    int locked;
    do
        locked = io_flock(folder, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked == 0)
        return 1;
    if (errno == EWOULDBLOCK)
        return refuse(replacement, "another tavro-check --fix is at work on this folder; run --fix again once it has "
                                   "ended");
    if (no_locks_here(errno)) {
        replacement->lines.push_back(std::string("No lock on the folder: its file system refuses one (") +
                                     strerror(errno) + "), so another tavro-check --fix at the same time is not kept "
                                                       "out.");
        return 1;
    }
    StepFailure failed;
    failed.doing = "lock the folder";
    failed.error = errno;
    return fail_step(replacement, failed, RULES_UNCHANGED);
}
