#include "rules/rules_reading.h"

#include <cstring>

// No name holds a "/"; the earlier rule is the one that tavro's
// match_rule, given the rules before i, takes for rule i's suffix as a
// name; a suffix is matched byte for byte, so a star or a question mark
// in it only ever matches itself.
RuleVerdict judge_rule(const LaunchRules *rules, int i)
{
    RuleVerdict verdict;
    const char *suffix = rules->suffixes[i];
    LaunchRules earlier = *rules;
    earlier.count = i;
    char command[COMMAND_BUFFER_SIZE];
    verdict.earlier = match_rule(suffix, &earlier, command);
    verdict.same = verdict.earlier >= 0 && strcmp(rules->suffixes[verdict.earlier], suffix) == 0;
    if (strchr(suffix, '/') != nullptr)
        verdict.fault = RULE_SLASH;
    else if (verdict.earlier >= 0)
        verdict.fault = RULE_NEVER_WINS;
    else if (strpbrk(suffix, "*?") != nullptr)
        verdict.fault = RULE_GLOB;
    return verdict;
}
