#include "rules/rules_steps.h"

#include "card/card.h"
#include "rules/rules.h"
#include "text/text.h"
#include "start_file_kind.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The card's path of a launcher under /mnt/sd, without the slashes that
// lead it or end it: "" is the card's root.
static std::string card_path(const std::string &launcher)
{
    std::string inside = launcher.substr(strlen(CONSOLE_CARD));
    size_t first = std::min(inside.find_first_not_of('/'), inside.size());
    size_t last = inside.find_last_not_of('/');
    return last == std::string::npos || last < first ? "" : inside.substr(first, last + 1 - first);
}

// The place on this machine of a path on the card at MOUNT.
static std::string at_mount(const std::string &mount, const std::string &rel)
{
    if (rel.empty())
        return mount;
    return mount == "/" ? "/" + rel : mount + "/" + rel;
}

// A launcher under /mnt/sd, looked up on the card at MOUNT as the
// console's FAT driver finds it: the case of letters does not count, and
// any file may run. A found file is named as the card spells it.
static void find_on_card(const std::string &name, const std::string &launcher, const std::string &mount,
                         const FindingFacts &facts, Findings *findings)
{
    std::string rel = card_path(launcher);
    int card = open(mount.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st = {};
    std::string found;
    int error = 0;
    if (card < 0)
        error = errno;
    else if (rel.empty())
        error = fstat(card, &st) == 0 ? 0 : errno;
    else
        error = stat_case_blind(card, rel, &st, &found);
    if (card >= 0)
        close(card);
    // With a slash at its end, exec wants a folder.
    if (error == 0 && launcher.back() == '/' && !S_ISDIR(st.st_mode))
        error = ENOTDIR;
    std::string problem = launcher_problem(error, st, true);
    std::string where = error == 0 ? "at " + shortened_path(at_mount(mount, found))
                                   : "looked for at " + shortened_path(at_mount(mount, rel));
    FindingFacts told = facts;
    told.kind = problem.empty() ? "rules.launcher_found" : problem == LAUNCHER_MISSING ? "rules.launcher_missing"
                                                                              : "rules.launcher_unusable";
    if (!problem.empty())
        warn(findings, name + " " + problem + " (" + where + ")", told);
    else
        note(findings, name + " found on the card, " + where, told);
}

// An absolute launcher off the card, where it cannot be found: the page
// reads the card alone, the command line this PC as well.
#ifdef __EMSCRIPTEN__
static const char NOT_FOUND_ELSEWHERE[] =
    " is outside the card, which is all the page reads; not checked (it may be in the console's firmware)";
#else
static const char NOT_FOUND_ELSEWHERE[] = " is not on this PC; not checked (it may be in the console's firmware)";
#endif

void check_absolute(const LaunchRules *rules, int i, const std::string &mount, const RulesText &text,
                    Findings *findings, LauncherChange *change)
{
    std::string launcher = rules->launchers[i];
    std::string name = rule_name(rules, i) + ": " + shortened(launcher);
    if (on_console_card(launcher)) {
        // The card's root is a folder wherever the card is.
        if (card_path(launcher).empty())
            warn(findings, name + " is the card's root folder, not a program",
                 rule_facts("rules.launcher_root", i, text));
        else if (mount.empty())
            note(findings, name + " is on the card; not checked without --sd MOUNT",
                 rule_facts("rules.launcher_unchecked", i, text));
        else
            find_on_card(name, launcher, mount, rule_facts("", i, text), findings);
        return;
    }
    // Anywhere else it is the console's own firmware, which this machine
    // may or may not share.
    struct stat st = {};
    int error = stat(launcher.c_str(), &st) == 0 ? 0 : errno;
    std::string problem = launcher_problem(error, st, false);
    if (problem == LAUNCHER_MISSING && check_from_card_top(rules, i, mount, text, findings, change))
        return;
    if (problem == LAUNCHER_MISSING)
        note(findings, name + NOT_FOUND_ELSEWHERE,
             rule_facts("rules.launcher_elsewhere", i, text));
    else if (!problem.empty())
        warn(findings, name + " " + problem, rule_facts("rules.launcher_unusable", i, text));
    else
        note(findings, name + " found on this PC as an executable file",
             rule_facts("rules.launcher_found", i, text));
}
