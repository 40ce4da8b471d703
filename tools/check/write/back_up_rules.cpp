#include "write/write_steps.h"

#include "text/text.h"
#include "write/io_calls.h"

#include <cerrno>
#include <map>
#include <vector>

// The folder's names by their lower-case form, each as spelt there: FAT
// takes TAVRO.CONF.BAK and tavro.conf.bak for one name. 0, or errno.
static int names_case_blind(int folder, std::map<std::string, std::string> *names)
{
    names->clear();
    std::vector<std::string> listed;
    if (io_list_folder(folder, &listed) != 0)
        return errno;
    for (const std::string &name : listed)
        names->emplace(ascii_lower(name), name);
    return 0;
}

// tavro.conf.bak, then tavro.conf.bak2 and on: long names, as tavro.conf
// already is on a FAT card.
static std::string backup_name(int n)
{
    return n == 1 ? RULES_BACKUP : RULES_BACKUP + std::to_string(n);
}

// " (TAVRO.CONF.BAK is taken)": the names passed over, as spelt.
static std::string passed_over(const std::vector<std::string> &taken)
{
    if (taken.empty())
        return "";
    if (taken.size() == 1)
        return " (" + taken[0] + " is taken)";
    const char *between = taken.size() == 2 ? " and " : " to ";
    return " (" + taken.front() + between + taken.back() + " are taken)";
}

// The first backup number from `from` on whose name the folder does not
// hold, or 0; the names passed over added to *taken.
static int first_free(const std::map<std::string, std::string> &names, int from, std::vector<std::string> *taken)
{
    for (int n = from; n <= LAST_BACKUP; n++) {
        auto found = names.find(ascii_lower(backup_name(n)));
        if (found == names.end())
            return n;
        taken->push_back(found->second);
    }
    return 0;
}

// The whole backup moved to `name` over nothing: 1 when moved, 0 when the
// name is taken, -1 with *failed said. Where the file system cannot
// promise to replace nothing, the name is looked for again, case-blind,
// just before a plain rename.
static int move_to(int folder, const std::string &name, bool *no_promise, StepFailure *failed)
{
    if (!*no_promise) {
        if (io_rename_noreplace(folder, BACKUP_TEMPORARY.c_str(), name.c_str()) == 0)
            return 1;
        if (errno == EEXIST)
            return 0;
        *no_promise = errno == EINVAL || errno == ENOSYS;
    }
    if (*no_promise) {
        std::map<std::string, std::string> names;
        if ((failed->error = names_case_blind(folder, &names)) != 0) {
            failed->doing = "read the folder";
            return -1;
        }
        if (names.count(ascii_lower(name)) != 0)
            return 0;
        if (io_renameat(folder, BACKUP_TEMPORARY.c_str(), name.c_str()) == 0)
            return 1;
    }
    failed->doing = "rename " + BACKUP_TEMPORARY + " to " + name;
    failed->error = errno;
    return -1;
}

// The temporary backup removed after a step that failed, for fail_step
// to tell when it could not be.
static int discard(int folder, StepFailure *failed, RulesReplacement *replacement)
{
    failed->file = BACKUP_TEMPORARY;
    failed->removal_error = remove_unfinished(folder, BACKUP_TEMPORARY);
    return fail_step(replacement, *failed, RULES_UNCHANGED);
}

// The backup, as spelt, that holds old_bytes already, or "": one backup
// for each old text, however often a replace fails after its backup.
// Only a regular file of one name counts, whose bytes no other name can
// change; one that cannot be read is passed over, as taken.
static std::string holding_already(int folder, const std::map<std::string, std::string> &names,
                                   const std::string &old_bytes)
{
    for (int n = 1; n <= LAST_BACKUP; n++) {
        auto found = names.find(ascii_lower(backup_name(n)));
        if (found == names.end())
            continue;
        std::string bytes;
        StepFailure unread;
        struct stat st;
        if (read_back(folder, found->second, &bytes, &unread, &st) == 1 && st.st_nlink == 1 && bytes == old_bytes)
            return found->second;
    }
    return "";
}

int back_up_rules(int folder, const std::string &old_bytes, mode_t mode, RulesReplacement *replacement)
{
    std::map<std::string, std::string> names;
    StepFailure failed;
    if ((failed.error = names_case_blind(folder, &names)) != 0) {
        failed.doing = "read the folder";
        return fail_step(replacement, failed, RULES_UNCHANGED);
    }
    std::string kept = holding_already(folder, names, old_bytes);
    if (!kept.empty()) {
        replacement->backup = kept;
        replacement->lines.push_back(replacement->name + "'s backup is " + kept +
                                     ", which holds the same bytes already.");
        return 1;
    }
    std::vector<std::string> taken;
    int n = first_free(names, 1, &taken);
    const std::string all_taken =
        backup_name(1) + " to " + backup_name(LAST_BACKUP) + " are all taken; move old backups off the card";
    if (n == 0)
        return refuse(replacement, all_taken);
    int written = write_new_file(folder, BACKUP_TEMPORARY, old_bytes, mode, &failed);
    if (written == 0)
        return refuse(replacement, BACKUP_TEMPORARY + " is in the way; move it away");
    if (written < 0)
        return fail_step(replacement, failed, RULES_UNCHANGED);
    bool no_promise = false;
    for (; n != 0; n = first_free(names, n + 1, &taken)) {
        std::string name = backup_name(n);
        // Taken meanwhile, or by a spelling readdir did not show: the
        // next one. A backup is never written over.
        int moved = move_to(folder, name, &no_promise, &failed);
        if (moved < 0)
            return discard(folder, &failed, replacement);
        if (moved == 0) {
            taken.push_back(name);
            continue;
        }
        replacement->backup = name;
        replacement->lines.push_back("Backed up " + replacement->name + " as " + name + passed_over(taken) + ".");
        return 1;
    }
    StepFailure removal;
    removal.file = BACKUP_TEMPORARY;
    removal.removal_error = remove_unfinished(folder, BACKUP_TEMPORARY);
    say_unremoved(replacement, removal);
    return refuse(replacement, all_taken);
}
