#include "rules/rules.h"

#include "text/text.h"

#include <cstring>

// One rule alone: the spelling its names share, or none.
static bool sure_alone(const char *suffix, const RuleUse &use, std::string *spelling)
{
    // A '*' or a '?' may be meant as a wildcard: what it should be is not sure.
    if (use.ends_as_written || use.more_spellings || use.case_spellings.size() != 1 ||
        strpbrk(suffix, "*?") != nullptr)
        return false;
    const CaseSpelling &only = use.case_spellings[0];
    // Such a file would change launcher, or stay with an earlier rule.
    if (only.starts_today)
        return false;
    *spelling = only.end;
    return true;
}

// Whether the suffixes of rules i and j end one another but for case:
// then the names one matches but for case the other may be meant for,
// and a respelt suffix could shadow the other rule or be shadowed.
static bool overlap(const LaunchRules *rules, int i, int j)
{
    std::string a = rules->suffixes[i], b = rules->suffixes[j];
    return ends_case_blind(a, ascii_lower(b)) || ends_case_blind(b, ascii_lower(a));
}

std::vector<CaseChange> sure_case_changes(const LaunchRules *rules, const RuleUses &uses)
{
    std::vector<CaseChange> changes;
    for (int i = 0; i < rules->count; i++) {
        std::string spelling;
        if (!sure_alone(rules->suffixes[i], uses.by_rule[i], &spelling))
            continue;
        bool clash = false;
        for (int j = 0; j < rules->count; j++)
            clash = clash || (j != i && overlap(rules, i, j));
        if (!clash)
            changes.push_back({i, spelling});
    }
    return changes;
}
