#include "walk/walk_steps.h"

#include "text/text.h"

// What --fix's case remedy weighs, kept small whatever the walk meets: a
// flag and at most CASE_SPELLINGS_KEPT ends a rule.
void record_case_spellings(Walk *walk, const std::string &name, int rule)
{
    const LaunchRules *rules = walk->rules;
    for (int i = 0; i < rules->count; i++) {
        RuleUse &use = walk->uses->by_rule[i];
        const std::string &lower = walk->lower_suffixes[i];
        // Either already rules the remedy out.
        if (use.ends_as_written || use.more_spellings || !ends_case_blind(name, lower))
            continue;
        size_t at = name.size() - lower.size();
        if (name.compare(at, std::string::npos, rules->suffixes[i]) == 0) {
            use.ends_as_written = true;
            continue;
        }
        CaseSpelling *seen = nullptr;
        for (CaseSpelling &spelling : use.case_spellings)
            if (name.compare(at, std::string::npos, spelling.end) == 0)
                seen = &spelling;
        if (seen == nullptr && use.case_spellings.size() == CASE_SPELLINGS_KEPT) {
            use.more_spellings = true;
            continue;
        }
        if (seen == nullptr) {
            use.case_spellings.push_back({name.substr(at), false});
            seen = &use.case_spellings.back();
        }
        seen->starts_today = seen->starts_today || rule >= 0;
    }
}
