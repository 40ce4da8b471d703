#include "rules/rules_steps.h"

#include "rules/rules.h"

// Whether --fix gives rule i the case its names spell: it does so in the
// card's view, from a walk with the fixed file's rules, which are these
// where it keeps them.
static bool case_mended(const std::vector<CaseChange> &sure, int i, const RulesText &text)
{
    for (const CaseChange &change : sure)
        if (change.rule == i)
            return text.fix_keeps_rules;
    return false;
}

void check_rules(const LaunchRules *rules, const RuleUses &uses, const std::string &mount, const RulesText &text,
                 Findings *findings, std::vector<LauncherChange> *launchers)
{
    // Its rules are bytes no one wrote as rules: what they run is in the
    // file lines, and the verdict on the file says what to do.
    if (!text.rules_file)
        return;
    std::vector<CaseChange> sure = mount.empty() ? std::vector<CaseChange>() : sure_case_changes(rules, uses);
    for (int i = 0; i < rules->count; i++) {
        RuleVerdict verdict = judge_rule(rules, i);
        if (verdict.fault == RULE_SLASH) {
            warn_slash(rules, i, text, findings);
            continue;
        }
        if (verdict.fault == RULE_NEVER_WINS) {
            warn(findings, never_wins_verdict(rules, i, verdict),
                 rule_facts("rules.never_wins", i, text, text.mended[i]));
            continue;
        }
        if (verdict.fault == RULE_GLOB)
            warn_glob(rules, i, text, findings);
        else
            check_use(rules, i, uses.by_rule[i], text, case_mended(sure, i, text), findings);
        const char *launcher = rules->launchers[i];
        LauncherChange change;
        change.rule = i;
        change.launcher = launcher;
        if (runs_itself(launcher))
            continue;
        if (!check_windows_path(rules, i, mount, text, findings, &change)) {
            if (is_relative(launcher))
                check_relative(rules, i, uses.by_rule[i], text, findings);
            else
                check_absolute(rules, i, mount, text, findings, &change);
        }
        if (launchers != nullptr && *change.kind != '\0')
            launchers->push_back(change);
    }
}
