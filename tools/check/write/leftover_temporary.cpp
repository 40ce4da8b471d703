// The temporary files a run killed before its renames leaves beside
// tavro.conf: removed by their names alone, which no owner gives a file,
// and only where they hold a plain file of one name. Whatever else holds
// those names is the owner's, and stays.
#include "write/write_steps.h"

#include "write/io_calls.h"

#include <cerrno>
#include <fcntl.h>

// In the order a run makes them.
static const std::string *const TEMPORARIES[] = {&BACKUP_TEMPORARY, &RULES_TEMPORARY};

std::vector<std::string> leftover_temporaries(int folder)
{
    std::vector<std::string> found;
    struct stat st;
    for (const std::string *name : TEMPORARIES)
        if (io_fstatat(folder, name->c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
            found.push_back(*name);
    return found;
}

// A cut-off run leaves a regular file of one name; anything else is the
// owner's.
static bool left_by_a_run(const struct stat &st)
{
    return S_ISREG(st.st_mode) && st.st_nlink == 1;
}

bool removable_leftover(int folder, const std::string &name)
{
    struct stat st;
    return io_fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && left_by_a_run(st);
}

static int remove_one(int folder, const std::string &name, bool writing, RulesReplacement *replacement)
{
    StepFailure failed;
    struct stat st;
    if (io_fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return 1;
        failed.doing = "look at " + name;
        failed.error = errno;
        return fail_step(replacement, failed, RULES_UNCHANGED);
    }
    if (!left_by_a_run(st) && writing)
        return refuse(replacement, name + " is in the way, and " + NOT_LEFT_BY_A_RUN + "; move it away");
    if (!left_by_a_run(st)) {
        replacement->lines.push_back("Left " + name + " as it is: " + NOT_LEFT_BY_A_RUN +
                                     "; move it away before the next --fix.");
        return 1;
    }
    if (io_unlinkat(folder, name.c_str()) == 0) {
        replacement->lines.push_back("Removed " + name + ", left by a run that was cut off.");
        return 1;
    }
    // Gone meanwhile, removed by someone else: the name is free all the same.
    if (errno == ENOENT)
        return 1;
    failed.doing = "remove " + name + ", left by a run that was cut off";
    failed.error = errno;
    return fail_step(replacement, failed, RULES_UNCHANGED);
}

int remove_leftover(int folder, bool writing, RulesReplacement *replacement)
{
    // Neither holds the only copy of anything: tavro.conf is replaced only
    // after its backup is in place, and the new bytes are made again.
    for (const std::string *name : TEMPORARIES)
        if (!remove_one(folder, *name, writing, replacement))
            return 0;
    return 1;
}
