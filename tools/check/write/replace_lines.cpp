// What a replace says when it stops short.
#include "write/write_steps.h"

#include "start_file_kind.h"

#include <cerrno>
#include <cstring>

// A full FAT card may answer a write with EPERM or EFBIG, not ENOSPC.
static bool card_full(const StepFailure &failed)
{
    if (failed.error == ENOSPC || failed.error == EDQUOT)
        return true;
    return failed.writing && (failed.error == EPERM || failed.error == EFBIG);
}

// The cause in plain words first, the system's text after.
std::string failure_line(const StepFailure &failed)
{
    std::string line = "Could not " + failed.doing + ": ";
    if (card_full(failed))
        line += std::string("the card may be full (") + strerror(failed.error) + ")";
    else
        line += plain_error(failed.error);
    return line + ".";
}

int refuse(RulesReplacement *replacement, const std::string &why)
{
    replacement->lines.push_back(std::string(RULES_FILE) + " not written: " + why + ".");
    replacement->result = REPLACE_REFUSED;
    return 0;
}

void say_unremoved(RulesReplacement *replacement, const StepFailure &failed)
{
    if (failed.removal_error == 0)
        return;
    StepFailure removal;
    removal.doing = "remove the unfinished " + failed.file;
    removal.error = failed.removal_error;
    replacement->lines.push_back(failure_line(removal) + " tavro never reads it; delete it.");
}

int fail_step(RulesReplacement *replacement, const StepFailure &failed, const std::string &left)
{
    replacement->lines.push_back(failure_line(failed));
    say_unremoved(replacement, failed);
    if (!left.empty())
        replacement->lines.push_back(left);
    replacement->result = REPLACE_FAILED;
    return 0;
}
