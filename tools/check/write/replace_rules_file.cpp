#include "write/write.h"
#include "write/io_calls.h"
#include "write/write_steps.h"

#include <cerrno>
#include <fcntl.h>

static const std::string EJECT = std::string("Eject the card before pulling it out: until then the new ") + RULES_FILE +
                                 " may not be on it.";

// Whether tavro.conf still holds old_bytes: 1 when it does, 0 with the
// lines why not. `changed` says when it may have changed.
static int still_old(int folder, const std::string &old_bytes, const char *changed, RulesReplacement *replacement)
{
    std::string now;
    StepFailure failed;
    int read = read_back(folder, replacement->name, &now, &failed);
    if (read < 0)
        return fail_step(replacement, failed, RULES_UNCHANGED);
    if (read == 1 && now == old_bytes)
        return 1;
    return refuse(replacement, std::string("it changed ") + changed + "; check it again");
}

// tavro.conf as it stands, by lstat: 1 when it may be replaced, 0 with the
// lines why not.
static int replaceable(int folder, mode_t *mode, RulesReplacement *replacement)
{
    struct stat st;
    if (io_fstatat(folder, replacement->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return refuse(replacement, "it is missing");
        StepFailure failed;
        failed.doing = "look at " + replacement->name;
        failed.error = errno;
        return fail_step(replacement, failed, RULES_UNCHANGED);
    }
    std::string why = refusal_of(st);
    if (!why.empty())
        return refuse(replacement, why);
    *mode = st.st_mode;
    return 1;
}

// The new bytes' file removed after a later step, for fail_step to tell
// when it could not be.
static void discard_temporary(int folder, StepFailure *failed)
{
    failed->file = RULES_TEMPORARY;
    failed->removal_error = remove_unfinished(folder, RULES_TEMPORARY);
}

// From the new bytes flushed beside tavro.conf to the rename and after.
static int put_in_place(int folder, const std::string &old_bytes, RulesReplacement *replacement)
{
    StepFailure failed;
    // Both new entries on the card before the one that replaces tavro.conf.
    if (flush_folder(folder, &failed) != 0) {
        discard_temporary(folder, &failed);
        return fail_step(replacement, failed, RULES_UNCHANGED);
    }
    // The last look, with nothing between it and the rename but the close
    // of what it read: an edit saved in that moment is lost all the same
    // (docs/tavro-check.md). Other runs of --fix are locked out.
    if (!still_old(folder, old_bytes, "while the new one was written", replacement)) {
        StepFailure removal;
        discard_temporary(folder, &removal);
        say_unremoved(replacement, removal);
        return 0;
    }
    if (io_renameat(folder, RULES_TEMPORARY.c_str(), replacement->name.c_str()) != 0) {
        failed.doing = "rename " + RULES_TEMPORARY + " to " + replacement->name;
        failed.error = errno;
        discard_temporary(folder, &failed);
        return fail_step(replacement, failed, RULES_UNCHANGED);
    }
    if (flush_folder(folder, &failed) != 0)
        return fail_step(replacement, failed,
                         std::string(RULES_FILE) + " holds the new bytes, but the card may not have them all yet: "
                                                   "eject it before pulling it out, then check it again.");
    replacement->lines.push_back(std::string("Wrote the new ") + RULES_FILE + ".");
    replacement->lines.push_back(EJECT);
    replacement->result = REPLACE_WRITTEN;
    return 1;
}

int replace_rules_file(int folder, const std::string &name, const std::string &old_bytes,
                       const std::string &new_bytes, RulesReplacement *replacement)
{
    *replacement = RulesReplacement();
    replacement->name = name;
    // Before anything is looked at: what another run is making is not a
    // leftover, and tavro.conf is compared under the lock.
    if (!lock_folder(folder, replacement))
        return replacement->result;
    if (old_bytes == new_bytes) {
        if (!remove_leftover(folder, false, replacement))
            return replacement->result;
        replacement->lines.push_back(std::string(RULES_FILE) + " needs no change; nothing written.");
        return replacement->result = REPLACE_NOT_NEEDED;
    }
    mode_t mode = 0;
    if (!replaceable(folder, &mode, replacement) ||
        !still_old(folder, old_bytes, "since it was read", replacement) ||
        !remove_leftover(folder, true, replacement) || !back_up_rules(folder, old_bytes, mode, replacement))
        return replacement->result;
    StepFailure failed;
    int written = write_new_file(folder, RULES_TEMPORARY, new_bytes, mode, &failed);
    if (written == 0)
        refuse(replacement, RULES_TEMPORARY + " is in the way; move it away");
    else if (written < 0)
        fail_step(replacement, failed, RULES_UNCHANGED);
    else
        put_in_place(folder, old_bytes, replacement);
    return replacement->result;
}

int flush_folder(int folder, StepFailure *failed)
{
    int flushed;
    do
        flushed = io_fsync_folder(folder);
    while (flushed != 0 && errno == EINTR);
    if (flushed == 0 || errno == EINVAL)
        return 0;
    *failed = StepFailure();
    failed->doing = "flush the folder";
    failed->error = errno;
    return -1;
}
