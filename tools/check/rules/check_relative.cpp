#include "rules/rules_steps.h"

#include "text/text.h"

// A relative launcher is a warning only where some folder lacks it. The
// folders that lack it share one line, so that a rule stays within four
// lines however many folders use it.
void check_relative(const LaunchRules *rules, int i, const RuleUse &use, const RulesText &text, Findings *findings)
{
    std::vector<std::string> lacking;
    for (const RelativeUse &folder : use.relative_uses)
        if (!folder.there)
            lacking.push_back(folder.text);
    std::string words = rule_name(rules, i) + ": \"" + shortened(rules->launchers[i]) +
                       "\" does not start with \"/\", so tavro looks for it in the folder being browsed, and "
                       "nowhere else";
    size_t uses = use.relative_uses.size();
    if (lacking.empty()) {
        note(findings, words + (uses == 0 ? "" : "; found in every folder that uses it"),
             rule_facts("rules.launcher_relative", i, text));
        return;
    }
    size_t found = uses - lacking.size();
    warn(findings,
         words + (found == 0 ? std::string()
                             : "; found in " + std::to_string(found) + " of the " + std::to_string(uses) +
                                   " folders that use it"),
         rule_facts("rules.launcher_relative", i, text));
    warn(findings, rule_name(rules, i) + ": " + listed(lacking, ", "), rule_facts("rules.launcher_missing", i, text));
}
