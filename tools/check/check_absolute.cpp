#include "check_rules.h"

#include "console_card.h"
#include "fat_names.h"
#include "launcher_kind.h"
#include "message_text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

static bool is_missing(int error)
{
    return error == ENOENT || error == ENOTDIR;
}

// What keeps a launcher looked up with this result from starting, or ""
// when it is an executable file.
static std::string lookup_problem(int error, const struct stat &st)
{
    if (is_missing(error))
        return "does not exist";
    if (error != 0)
        return cannot_be_looked_at(error);
    return executable_problem(st);
}

// A launcher under /mnt/sd, looked up on the card at MOUNT as the
// console's FAT driver finds it: the case of letters does not count.
static void find_on_card(const std::string &name, const std::string &launcher, const std::string &mount,
                         Findings *findings)
{
    std::string inside = launcher.substr(strlen(CONSOLE_CARD));
    std::string rel = inside.substr(std::min(inside.find_first_not_of('/'), inside.size()));
    int card = open(mount.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st = {};
    std::string found;
    int error = card < 0 ? errno : stat_case_blind(card, rel, &st, &found);
    if (card >= 0)
        close(card);
    std::string problem = lookup_problem(error, st);
    if (!problem.empty())
        warn(findings, name + " " + problem + " (looked for at " + shown(mount + inside) + ")");
    else
        note(findings, name + " found on the card, at " + shown(mount == "/" ? "/" + found : mount + "/" + found));
}

void check_absolute(const LaunchRules *rules, int i, const std::string &mount, Findings *findings)
{
    std::string launcher = rules->launchers[i];
    std::string name = rule_name(rules, i) + ": " + shortened(launcher);
    if (on_console_card(launcher)) {
        if (mount.empty())
            note(findings, name + " is on the card; not checked without --sd MOUNT");
        else
            find_on_card(name, launcher, mount, findings);
        return;
    }
    // Anywhere else it is the console's own firmware, which this machine
    // may or may not share.
    struct stat st = {};
    int error = stat(launcher.c_str(), &st) == 0 ? 0 : errno;
    std::string problem = lookup_problem(error, st);
    if (is_missing(error))
        note(findings, name + " is not on this machine; not checked (it may be in the console's firmware)");
    else if (!problem.empty())
        warn(findings, name + " " + problem);
    else
        note(findings, name + " found on this machine as an executable file");
}
