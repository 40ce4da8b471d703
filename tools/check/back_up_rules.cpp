#include "replace_steps.h"

#include "ascii_lower.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <unistd.h>
#include <vector>

// The folder's names by their lower-case form, each as spelt there: FAT
// takes TAVRO.CONF.BAK and tavro.conf.bak for one name. 0, or errno.
static int names_case_blind(int folder, std::map<std::string, std::string> *names)
{
    // A descriptor of its own, so that the caller's offset is not moved.
    int fd = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *dir = fd < 0 ? nullptr : fdopendir(fd);
    if (dir == nullptr) {
        int error = errno;
        if (fd >= 0)
            close(fd);
        return error;
    }
    for (;;) {
        errno = 0;
        const dirent *entry = readdir(dir);
        if (entry == nullptr)
            break;
        names->emplace(ascii_lower(entry->d_name), entry->d_name);
    }
    int error = errno;
    closedir(dir);
    return error;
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

int back_up_rules(int folder, const std::string &old_bytes, mode_t mode, RulesReplacement *replacement)
{
    std::map<std::string, std::string> names;
    StepFailure failed;
    if ((failed.error = names_case_blind(folder, &names)) != 0) {
        failed.doing = "read the folder";
        return fail_step(replacement, failed, RULES_UNCHANGED);
    }
    std::vector<std::string> taken;
    for (int n = 1; n <= LAST_BACKUP; n++) {
        std::string name = backup_name(n);
        auto found = names.find(ascii_lower(name));
        if (found != names.end()) {
            taken.push_back(found->second);
            continue;
        }
        // Taken meanwhile, or by a spelling readdir did not show: the
        // next one. A backup is never written over.
        int written = write_new_file(folder, name, old_bytes, mode, &failed);
        if (written == 0) {
            taken.push_back(name);
            continue;
        }
        if (written < 0)
            return fail_step(replacement, failed, RULES_UNCHANGED);
        replacement->backup = name;
        replacement->lines.push_back("Backed up " + std::string(RULES_FILE) + " as " + name + passed_over(taken) +
                                     ".");
        return 1;
    }
    return refuse(replacement, backup_name(1) + " to " + backup_name(LAST_BACKUP) +
                                   " are all taken; move old backups off the card");
}
