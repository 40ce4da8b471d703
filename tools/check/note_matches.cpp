#include "walk.h"

#include "ascii_lower.h"
#include "message_text.h"

static bool ends_with(const std::string &text, const std::string &end)
{
    return end.size() <= text.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// For each rule, the first file whose name ends in its suffix but for
// case: told of only if no file takes the rule.
static void note_case_only(Walk *walk, const std::string &name, const std::string &path)
{
    const LaunchRules *rules = walk->rules;
    std::string lower = ascii_lower(name);
    for (int i = 0; i < rules->count; i++) {
        std::string &case_only = walk->uses->by_rule[i].case_only;
        // A name that ends in the suffix as written, but that an earlier
        // rule takes, is no matter of case.
        if (case_only.empty() && ends_with(lower, ascii_lower(rules->suffixes[i])) &&
            !ends_with(name, rules->suffixes[i]))
            case_only = path;
    }
}

// Rules that match a file only by the PC's spelling, and the rules no
// file takes, are told apart after the walk.
void note_matches(Walk *walk, const std::string &pc_name, const std::string &name, int rule,
                  const std::string &path)
{
    const LaunchRules *rules = walk->rules;
    if (rule >= 0)
        walk->uses->by_rule[rule].used = true;
    char command[COMMAND_BUFFER_SIZE];
    int as_pc = match_rule(pc_name.c_str(), rules, command);
    // The rule is told of here, with the file: no second warning for it.
    if (as_pc >= 0 && as_pc != rule) {
        walk->uses->by_rule[as_pc].used = true;
        warn_walk(walk, path + ": " + rule_name(rules, as_pc) + " matches it only as this PC spells it, " +
                            shown(pc_name) + "; the console shows " + shown(name) +
                            (rule < 0 ? ", which no rule matches" : ", which " + rule_name(rules, rule) + " takes") +
                            ": write the suffix in lower case");
    }
    note_case_only(walk, name, path);
}
