// The temporary file a run killed before its rename leaves beside
// tavro.conf.
#include "replace_steps.h"

#include "fix_io.h"

#include <cerrno>
#include <fcntl.h>

int leftover_temporary(int folder)
{
    struct stat st;
    return fstatat(folder, RULES_TEMPORARY.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? 1 : 0;
}

int remove_leftover(int folder, RulesReplacement *replacement)
{
    StepFailure failed;
    struct stat st;
    if (fstatat(folder, RULES_TEMPORARY.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return 1;
        failed.doing = "look at " + RULES_TEMPORARY;
        failed.error = errno;
        return fail_step(replacement, failed, RULES_UNCHANGED);
    }
    // A cut-off run leaves a regular file of one name; anything else is
    // the owner's.
    if (!S_ISREG(st.st_mode) || st.st_nlink > 1)
        return refuse(replacement, RULES_TEMPORARY + " is in the way, and no run of tavro-check left it there; "
                                                     "move it away");
    if (fix_unlinkat(folder, RULES_TEMPORARY.c_str()) != 0) {
        failed.doing = "remove " + RULES_TEMPORARY + ", left by a run that was cut off";
        failed.error = errno;
        return fail_step(replacement, failed, RULES_UNCHANGED);
    }
    replacement->lines.push_back("Removed " + RULES_TEMPORARY + ", left by a run that was cut off.");
    return 1;
}
