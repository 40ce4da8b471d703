// The steps of replace_rules_file, a file each. Every call on a file goes
// through io_calls.h.
#pragma once

#include "write/write.h"

#include <string>
#include <sys/stat.h>

// Said after every fault before the rename.
const std::string RULES_UNCHANGED = std::string(RULES_FILE) + " is unchanged.";

// A step that failed: what it was doing, and why.
struct StepFailure {
    std::string doing;      // "write tavro.conf.tavro-check-new", "rename ... to tavro.conf"
    int error = 0;          // errno
    bool writing = false;   // a write call, where EPERM and EFBIG mean a full card
    std::string file;       // the unfinished file it removed, if any
    int removal_error = 0;  // errno when that file could not be removed
};

// "Could not DOING: REASON", and what it means where that is known.
std::string failure_line(const StepFailure &failed);
// The replace refused: "tavro.conf not written: WHY." Returns 0.
int refuse(RulesReplacement *replacement, const std::string &why);
// The line that says failed.file could not be removed, if it could not.
void say_unremoved(RulesReplacement *replacement, const StepFailure &failed);
// The replace failed at a step: its line, the unfinished file that could
// not be removed, then `left` (what tavro.conf holds) unless empty.
// Returns 0.
int fail_step(RulesReplacement *replacement, const StepFailure &failed, const std::string &left);

// Why tavro.conf, as lstat finds it, is not to be replaced; "" when it may be.
std::string refusal_of(const struct stat &st);


// A file `name` created in folder (O_EXCL) with bytes, its mode set to
// mode where the file system keeps modes, flushed and closed. 1 when
// written; 0 when the name is taken (nothing touched); -1 with *failed
// said, the unfinished file removed.
int write_new_file(int folder, const std::string &name, const std::string &bytes, mode_t mode,
                   StepFailure *failed);
// A file this run made and did not finish, removed: 0 when it is gone
// (already gone included), else errno.
int remove_unfinished(int folder, const std::string &name);

// tavro.conf, spelt `name` (or another file of the folder), read whole
// once more. 1 with *bytes, and with its fstat in *file where asked; 0
// when it is gone or is no longer a regular file; -1 with *failed said.
int read_back(int folder, const std::string &name, std::string *bytes, StepFailure *failed,
              struct stat *file = nullptr);

// The folder's entries flushed; a file system that cannot (EINVAL) is no
// fault. 0, or -1 with *failed said.
int flush_folder(int folder, StepFailure *failed);

// The old bytes kept: where a backup name (in any case of its letters)
// holds them already, that backup; else written whole under
// BACKUP_TEMPORARY, then moved, over nothing, to the first backup name
// the folder does not hold. Its name in replacement->backup and a line
// that says it. 1 when kept; 0 when not, with the lines why.
int back_up_rules(int folder, const std::string &old_bytes, mode_t mode, RulesReplacement *replacement);

// The temporary files a cut-off run left, removed (one gone meanwhile is
// no fault: its name is free). What holds such a name
// but is NOT_LEFT_BY_A_RUN is left as it is: before a write the replace
// is refused, since the writer needs the name; with nothing to write a
// line names it. 1 when the replace may go on; 0 when not, with the lines
// why.
int remove_leftover(int folder, bool writing, RulesReplacement *replacement);

// No other run at work on the folder from here on: flock on its
// descriptor, which a killed run's end releases. 1 when held, or where the
// file system keeps no such locks (a line says so, and the replace goes
// on); 0 when another run holds it, or the lock failed, with the lines.
int lock_folder(int folder, RulesReplacement *replacement);
