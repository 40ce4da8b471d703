#include "rules/rules_steps.h"

#include "text/text.h"

// What the glob's author most likely meant: what follows the last
// wildcard, its dot kept, as --fix writes it: ".txt" matches the names
// that end in ".txt", the stricter of the two.
static std::string glob_fix(const std::string &suffix)
{
    return suffix.substr(suffix.find_last_of("*?") + 1);
}

void warn_glob(const LaunchRules *rules, int i, const RulesText &text, Findings *findings)
{
    std::string fix = glob_fix(rules->suffixes[i]);
    warn(findings,
         glob_verdict(rules, i) + (fix.empty() ? std::string() : "; write " + quoted_pair(fix, rules->launchers[i])),
         rule_facts("rules.glob", i, text, text.mended[i]));
}

void check_use(const LaunchRules *rules, int i, const RuleUse &use, const RulesText &text, bool case_mended,
               Findings *findings)
{
    if (use.used)
        return;
    // On this machine a bare 8.3 name in capitals keeps them, but the
    // console shows it in lower case, and there the rule takes it: no
    // advice to change the suffix, which would undo that.
    if (!use.case_only_lowered.empty())
        warn(findings, rule_name(rules, i) + " matches no file here; " + use.case_only_lowered +
                           " would match but for case, and the console shows a bare 8.3 name in capitals in lower "
                           "case, " + use.case_only_console +
                           ", which the rule takes: --sd MOUNT judges names as the console shows them",
             rule_facts("rules.case_lowered", i, text, case_mended));
    else if (!use.case_only.empty())
        warn(findings, rule_name(rules, i) + " matches no file; " + use.case_only + " would match but for case: " +
                           CASE_COUNTS + "; write the suffix as the name ends",
             rule_facts("rules.case", i, text, case_mended));
    else
        note(findings, rule_name(rules, i) + " matches no file in the folder checked", rule_facts("rules.unused", i, text));
}
