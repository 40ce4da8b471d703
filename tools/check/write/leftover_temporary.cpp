// The temporary files a run killed before its renames leaves beside
// tavro.conf.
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
        if (fstatat(folder, name->c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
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
    return fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && left_by_a_run(st);
}

static int remove_one(int folder, const std::string &name, RulesReplacement *replacement)
{
    StepFailure failed;
    struct stat st;
    if (fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return 1;
        failed.doing = "look at " + name;
        failed.error = errno;
        return fail_step(replacement, failed, RULES_UNCHANGED);
    }
    if (!left_by_a_run(st))
        return refuse(replacement, name + " is in the way, and no run of tavro-check left it there; move it away");
    if (io_unlinkat(folder, name.c_str()) != 0) {
        failed.doing = "remove " + name + ", left by a run that was cut off";
        failed.error = errno;
        return fail_step(replacement, failed, RULES_UNCHANGED);
    }
    replacement->lines.push_back("Removed " + name + ", left by a run that was cut off.");
    return 1;
}

int remove_leftover(int folder, RulesReplacement *replacement)
{
    // Neither holds the only copy of anything: tavro.conf is replaced only
    // after its backup is in place, and the new bytes are made again.
    for (const std::string *name : TEMPORARIES)
        if (!remove_one(folder, *name, replacement))
            return 0;
    return 1;
}
