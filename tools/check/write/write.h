// tavro.conf replaced with new bytes so that no fault loses the owner's
// file: a full card, a card pulled out, a crash. The old bytes are backed
// up first, the new ones written beside tavro.conf and renamed over it
// once both are flushed; tavro.conf itself is never renamed away, so at
// any moment it holds the old bytes or the new ones, whole. It keeps the
// name it has (Tavro.conf, where the console's FAT reads it so); its
// backup and the temporary files have the names below. Runs on one
// folder exclude each other: a second one is refused while the first is
// at work. Nothing the writer did not make is removed or replaced but
// tavro.conf itself.
#pragma once

#include "app/browser_texts.h"

#include <string>
#include <vector>

enum ReplaceResult {
    REPLACE_WRITTEN,     // tavro.conf holds the new bytes
    REPLACE_NOT_NEEDED,  // the bytes were the same: nothing touched
    REPLACE_REFUSED,     // not a file to replace, or it changed: nothing written to it
    REPLACE_FAILED,      // a step failed; the lines say what tavro.conf holds
};

struct RulesReplacement {
    int result = REPLACE_FAILED;
    std::string name = RULES_FILE;   // tavro.conf as the folder spells it
    std::string backup;              // the backup's name once it is whole, else empty
    std::vector<std::string> lines;  // to print, in order, without newlines
};

// The new bytes go here before the rename: a fixed name, so that the next
// run finds what a killed one left, and one no owner would give a file of
// theirs, so that what the next run finds there is removed as a killed
// run's. tavro never reads it.
const std::string RULES_TEMPORARY = std::string(RULES_FILE) + ".tavro-check-new";
// The backups: tavro.conf.bak, then tavro.conf.bak2 up to LAST_BACKUP.
const std::string RULES_BACKUP = std::string(RULES_FILE) + ".bak";
const int LAST_BACKUP = 99;
// The old bytes go here first and are moved to the backup's name once
// whole, so that no cut-off run leaves an empty or partial backup.
const std::string BACKUP_TEMPORARY = std::string(RULES_FILE) + ".tavro-check-bak";
// Said of what holds a temporary file's name but is no plain file of one
// name, which no run leaves: the writer leaves it as it is.
const std::string NOT_LEFT_BY_A_RUN = "no run of tavro-check left it there";

// Replaces tavro.conf, spelt `name` in the folder open at `folder`
// (O_RDONLY | O_DIRECTORY), with new_bytes; old_bytes are its bytes as
// they were read before. The result (a ReplaceResult) is returned and
// kept in *replacement with the lines to print. Where new_bytes are
// old_bytes nothing is written, but what a cut-off run left is removed
// all the same. The folder is locked first (flock on `folder`, held until
// the caller closes it or the process ends); while another run holds it
// the replace is refused.
int replace_rules_file(int folder, const std::string &name, const std::string &old_bytes,
                       const std::string &new_bytes, RulesReplacement *replacement);
// Why the file `name` in folder, as lstat finds it, is not one to
// replace; "" when it may be.
std::string replace_refusal(int folder, const std::string &name);

// The temporary files' names the folder holds (BACKUP_TEMPORARY,
// RULES_TEMPORARY), whatever holds them: what a cut-off run leaves, which
// the next replace removes, or something else, which it leaves. For the
// check to warn of.
std::vector<std::string> leftover_temporaries(int folder);
// Whether what holds such a name is one a cut-off run left, which the
// next replace removes: a regular file of one name. Anything else is
// NOT_LEFT_BY_A_RUN.
bool removable_leftover(int folder, const std::string &name);
