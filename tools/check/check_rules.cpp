#include "check.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

static std::string kind_problem(const struct stat &st)
{
    if (!S_ISREG(st.st_mode) || (st.st_mode & 0111) == 0)
        return "is not an executable file";
    return "";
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
    return kind_problem(st);
}

// A launcher under /mnt/sd, looked up on the card at MOUNT as the
// console's FAT driver finds it: the case of letters does not count.
static void check_on_card(const std::string &name, const std::string &launcher, const std::string &mount,
                          Findings *findings)
{
    std::string inside = launcher.substr(strlen(CONSOLE_CARD));
    std::string where = mount + inside;
    std::string rel = inside.substr(std::min(inside.find_first_not_of('/'), inside.size()));
    int card = open(mount.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st;
    std::string found;
    int error = card < 0 ? errno : stat_case_blind(card, rel, &st, &found);
    if (card >= 0)
        close(card);
    std::string problem;
    if (error == ENOENT || error == ENOTDIR)
        problem = "does not exist";
    else if (error != 0)
        problem = std::string("cannot be looked at (") + strerror(error) + ")";
    else
        problem = kind_problem(st);
    if (!problem.empty())
        warn(findings, name + " " + problem + " (looked for at " + shown(where) + ")");
    else
        note(findings, name + " found on the card, at " + shown(mount == "/" ? "/" + found : mount + "/" + found));
}

static void check_absolute(const LaunchRules *rules, int i, const std::string &mount, Findings *findings)
{
    std::string launcher = rules->launchers[i];
    std::string name = rule_name(rules, i) + ": " + shown(launcher);
    bool missing;
    if (on_card(launcher)) {
        if (mount.empty())
            note(findings, name + " is on the card; not checked without --sd MOUNT");
        else
            check_on_card(name, launcher, mount, findings);
        return;
    }
    // Anywhere else it is the console's own firmware, which this machine
    // may or may not share.
    std::string problem = launcher_problem(launcher, &missing);
    if (missing)
        note(findings, name + " is not on this machine; not checked (it may be in the console's firmware)");
    else if (!problem.empty())
        warn(findings, name + " " + problem);
    else
        note(findings, name + " found on this machine as an executable file");
}

// A relative launcher is a warning only where some folder lacks it. The
// folders that lack it share one line, so that a rule stays within four
// lines however many folders use it.
static void check_relative(const LaunchRules *rules, int i, Report *report)
{
    const Findings &uses = report->relative_uses[i];
    std::vector<std::string> lacking;
    for (const Finding &use : uses)
        if (use.level == WARNING)
            lacking.push_back(use.text);
    std::string text = rule_name(rules, i) + ": " + shown(rules->launchers[i]) +
                       " is relative; tavro looks for it in the browsed folder, not on PATH";
    if (lacking.empty()) {
        note(&report->rule_findings, text + (uses.empty() ? "" : "; found in every folder that uses it"));
        return;
    }
    size_t found = uses.size() - lacking.size();
    warn(&report->rule_findings, text + (found == 0 ? std::string()
                                                    : "; found in " + std::to_string(found) + " of the " +
                                                          std::to_string(uses.size()) + " folders that use it"));
    warn(&report->rule_findings, rule_name(rules, i) + ": " + listed(lacking, ", "));
}

// "*.txt": a suffix is matched byte for byte, so a star or a question
// mark in it only ever matches itself.
static bool looks_like_glob(const char *suffix)
{
    return strpbrk(suffix, "*?") != nullptr;
}

static std::string glob_fix(const std::string &suffix)
{
    size_t start = suffix.find_last_of("*?");
    std::string rest = suffix.substr(start + 1);
    if (!rest.empty() && rest[0] == '.')
        rest = rest.substr(1);
    return rest;
}

static void check_use(const LaunchRules *rules, int i, Report *report)
{
    std::string name = rule_name(rules, i);
    if (looks_like_glob(rules->suffixes[i])) {
        std::string fix = glob_fix(rules->suffixes[i]);
        warn(&report->rule_findings,
             name + ": a suffix is matched literally, so \"" + shown(rules->suffixes[i]) +
                 "\" matches only names that end in it, star included" +
                 (fix.empty() ? std::string() : "; write \"" + shown(fix) + " " + shortened(rules->launchers[i]) + "\""));
        return;
    }
    if (report->used[i])
        return;
    if (!report->case_only[i].empty())
        warn(&report->rule_findings,
             name + " matches no file; " + report->case_only[i] +
                 " would match but for case: tavro compares suffixes case and all; write the suffix as the name "
                 "ends");
    else
        note(&report->rule_findings, name + " matches no file under TREE");
}

void check_rules(const LaunchRules *rules, const std::string &mount, Report *report)
{
    Findings *findings = &report->rule_findings;
    for (int i = 0; i < rules->count; i++) {
        int earlier = shadowing_rule(rules, i);
        if (earlier >= 0) {
            bool same = strcmp(rules->suffixes[earlier], rules->suffixes[i]) == 0;
            warn(findings, rule_name(rules, i) + " never wins: " + rule_name(rules, earlier) +
                               (same ? " has the same suffix" : " matches every name it matches"));
            continue;
        }
        check_use(rules, i, report);
        const char *launcher = rules->launchers[i];
        if (runs_itself(launcher))
            continue;
        if (!is_relative(launcher))
            check_absolute(rules, i, mount, findings);
        else
            check_relative(rules, i, report);
    }
}
