#include "check.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

// The earlier rule that matches every name rule i would match: the one
// that tavro's match_rule, given the rules before i, takes for rule i's
// suffix as a name. -1 when none does.
static int shadowing_rule(const LaunchRules *rules, int i)
{
    LaunchRules earlier = *rules;
    earlier.count = i;
    char command[COMMAND_BUFFER_SIZE];
    return match_rule(rules->suffixes[i], &earlier, command);
}

static bool on_card(const std::string &launcher)
{
    std::string card = CONSOLE_CARD;
    return launcher.compare(0, card.size(), card) == 0 &&
           (launcher.size() == card.size() || launcher[card.size()] == '/');
}

// An absolute launcher as found at `where` on this machine: a problem,
// or empty when it is an executable file.
static std::string launcher_problem(const std::string &where, bool *missing)
{
    struct stat st;
    *missing = false;
    if (stat(where.c_str(), &st) != 0) {
        *missing = errno == ENOENT || errno == ENOTDIR;
        return *missing ? "does not exist" : std::string("cannot be looked at (") + strerror(errno) + ")";
    }
    if (!S_ISREG(st.st_mode) || (st.st_mode & 0111) == 0)
        return "is not an executable file";
    return "";
}

static void check_absolute(const LaunchRules *rules, int i, const std::string &mount,
                           std::vector<std::string> *warnings)
{
    std::string launcher = rules->launchers[i];
    std::string name = rule_name(rules, i) + ": " + shown(launcher);
    bool missing;
    if (on_card(launcher)) {
        if (mount.empty()) {
            warnings->push_back(name + " is on the card; not checked without --sd MOUNT");
            return;
        }
        std::string where = mount + launcher.substr(strlen(CONSOLE_CARD));
        std::string problem = launcher_problem(where, &missing);
        if (!problem.empty())
            warnings->push_back(name + " " + problem + " (looked for at " + shown(where) + ")");
        return;
    }
    // Anywhere else it is the console's own firmware, which this machine
    // may or may not share.
    std::string problem = launcher_problem(launcher, &missing);
    if (missing)
        warnings->push_back(name + " is not on this machine; not checked (it may be in the console's firmware)");
    else if (!problem.empty())
        warnings->push_back(name + " " + problem);
}

void check_rules(const LaunchRules *rules, const std::string &mount, Report *report)
{
    std::vector<std::string> *warnings = &report->rule_warnings;
    for (int i = 0; i < rules->count; i++) {
        int earlier = shadowing_rule(rules, i);
        if (earlier >= 0) {
            bool same = strcmp(rules->suffixes[earlier], rules->suffixes[i]) == 0;
            warnings->push_back(rule_name(rules, i) + " never wins: " + rule_name(rules, earlier) +
                                (same ? " has the same suffix" : " matches every name it matches"));
            continue;
        }
        const char *launcher = rules->launchers[i];
        if (runs_itself(launcher))
            continue;
        if (!is_relative(launcher)) {
            check_absolute(rules, i, mount, warnings);
            continue;
        }
        warnings->push_back(rule_name(rules, i) + ": " + shown(launcher) +
                            " is relative; tavro looks for it in the browsed folder, not on PATH");
        for (const std::string &use : report->relative_uses[i])
            warnings->push_back(rule_name(rules, i) + ": " + use);
    }
}
