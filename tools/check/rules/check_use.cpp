#include "rules/rules_steps.h"

#include "text/text.h"

#include <cstring>

// "*.txt": a suffix is matched byte for byte, so a star or a question
// mark in it only ever matches itself.
static bool looks_like_glob(const char *suffix)
{
    return strpbrk(suffix, "*?") != nullptr;
}

// What the glob's author most likely meant: what follows the last
// wildcard, its dot kept, as --fix writes it: ".txt" matches the names
// that end in ".txt", the stricter of the two.
static std::string glob_fix(const std::string &suffix)
{
    return suffix.substr(suffix.find_last_of("*?") + 1);
}

static void warn_glob(const LaunchRules *rules, int i, Findings *findings)
{
    std::string fix = glob_fix(rules->suffixes[i]);
    warn(findings, rule_name(rules, i) + ": a suffix is matched literally, so \"" + shortened(rules->suffixes[i]) +
                       "\" matches only names that end in it, star included" +
                       (fix.empty() ? std::string()
                                    : "; write \"" + shortened(fix) + " " + shortened(rules->launchers[i]) + "\""));
}

void check_use(const LaunchRules *rules, int i, const RuleUse &use, Findings *findings)
{
    if (looks_like_glob(rules->suffixes[i])) {
        warn_glob(rules, i, findings);
        return;
    }
    if (use.used)
        return;
    // On this machine a bare 8.3 name in capitals keeps them, but the
    // console shows it in lower case, and there the rule takes it: no
    // advice to change the suffix, which would undo that.
    if (!use.case_only_lowered.empty())
        warn(findings, rule_name(rules, i) + " matches no file here; " + use.case_only_lowered +
                           " would match but for case, and the console shows a bare 8.3 name in capitals in lower "
                           "case, " + use.case_only_console +
                           ", which the rule takes: --sd MOUNT judges names as the console shows them");
    else if (!use.case_only.empty())
        warn(findings, rule_name(rules, i) + " matches no file; " + use.case_only +
                           " would match but for case: tavro compares suffixes case and all; write the suffix as "
                           "the name ends");
    else
        note(findings, rule_name(rules, i) + " matches no file under TREE");
}
