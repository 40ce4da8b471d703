#include "rules/rules_steps.h"

#include "rules/rules.h"
#include "text/text.h"

#include <cstring>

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

static void warn_never_wins(const LaunchRules *rules, int i, int earlier, Findings *findings)
{
    bool same = strcmp(rules->suffixes[earlier], rules->suffixes[i]) == 0;
    warn(findings, rule_name(rules, i) + " never wins: " + rule_name(rules, earlier) +
                       (same ? " has the same suffix" : " matches every name it matches"));
}

void check_rules(const LaunchRules *rules, const RuleUses &uses, const std::string &mount, const RulesText &text,
                 Findings *findings)
{
    // Its rules are bytes no one wrote as rules: what they run is in the
    // file lines, and the verdict on the file says what to do.
    if (!text.rules_file)
        return;
    for (int i = 0; i < rules->count; i++) {
        if (check_slash(rules, i, text, findings))
            continue;
        int earlier = shadowing_rule(rules, i);
        if (earlier >= 0) {
            warn_never_wins(rules, i, earlier, findings);
            continue;
        }
        check_use(rules, i, uses.by_rule[i], findings);
        const char *launcher = rules->launchers[i];
        if (runs_itself(launcher))
            continue;
        if (is_relative(launcher))
            check_relative(rules, i, uses.by_rule[i], findings);
        else
            check_absolute(rules, i, mount, findings);
    }
}
