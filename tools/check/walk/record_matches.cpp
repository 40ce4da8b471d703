#include "walk/walk_steps.h"

#include "text/text.h"
#include "card/card.h"
#include "rules/rules_reading.h"

static bool ends_with(const std::string &text, const std::string &end)
{
    return end.size() <= text.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// In this machine's view, a bare 8.3 name in capitals is in lower case on
// the console's card: whether rule i takes it there, which no advice to
// change the suffix must undo.
static bool lowered_there(const Walk *walk, const std::string &pc_name, int i)
{
    if (walk->console_view)
        return false;
    std::string there = console_name(pc_name);
    return there != pc_name && ends_with(there, walk->rules->suffixes[i]);
}

// For each rule no file has taken yet, the first file whose name ends in
// its suffix but for case: told of only if no file takes the rule.
static void note_case_only(Walk *walk, const std::string &pc_name, const std::string &name, const std::string &path)
{
    const LaunchRules *rules = walk->rules;
    for (int i = 0; i < rules->count; i++) {
        RuleUse &use = walk->uses->by_rule[i];
        // A name that ends in the suffix as written, but that an earlier
        // rule takes, is no matter of case.
        if (use.used || !ends_case_blind(name, walk->lower_suffixes[i]) || ends_with(name, rules->suffixes[i]))
            continue;
        if (!lowered_there(walk, pc_name, i)) {
            if (use.case_only.empty())
                use.case_only = path;
        } else if (use.case_only_lowered.empty()) {
            use.case_only_lowered = path;
            use.case_only_console = shortened_name(console_name(pc_name));
        }
    }
}

// A file no rule takes that one would but for case: its own hint, in its
// folder's line.
static void hint_case(Walk *walk, FolderVisit *folder, const std::string &pc_name, const std::string &name,
                      const std::string &path)
{
    const LaunchRules *rules = walk->rules;
    int i = 0;
    while (i < rules->count && !ends_case_blind(name, walk->lower_suffixes[i]))
        i++;
    if (i == rules->count)
        return;
    bool lowered = lowered_there(walk, pc_name, i);
    // The rule is to change, not the name: its advice, which depends on
    // whether the rule takes other files, waits for the walk
    // (finish_pending_lines), by the end the names spell.
    size_t n = walk->lower_suffixes[i].size();
    std::string end = lowered ? "" : name.substr(name.size() - n);
    KindLine *line = kind_line(folder, LINE_CASE, i, lowered ? 1 : 0, end);
    if (line->count == 0) {
        std::string rule = rule_name(rules, i);
        line->lowered = lowered;
        line->fact = lowered ? "walk.case_lowered" : "walk.case";
        if (lowered) {
            const std::string sd = ", which the rule takes: --sd MOUNT judges names as the console shows them";
            line->one = path + ": no rule takes it here; " + rule +
                        " would but for case, and the console shows a bare 8.3 name in capitals in lower case, " +
                        shortened_name(console_name(pc_name)) + sd;
            line->middle = " files get no rule here, ";
            line->after = "; " + rule +
                          " would take them but for case, and the console shows bare 8.3 names in capitals in lower "
                          "case" + sd;
        } else {
            line->one = path + ": no rule takes it; " + rule + " would but for case: " + CASE_COUNTS;
            line->middle = " files get no rule, ";
            line->after = "; " + rule + " would take them but for case: " + CASE_COUNTS;
        }
    }
    add_entry(line, pc_name, name);
}

// A file that a rule matches only by the PC's spelling of its name. The
// line's advice waits for the walk (finish_pending_lines).
static void warn_pc_only(Walk *walk, FolderVisit *folder, const std::string &pc_name, const std::string &name,
                         int rule, int as_pc, const std::string &path)
{
    const LaunchRules *rules = walk->rules;
    KindLine *line = kind_line(folder, LINE_PC_ONLY, as_pc, rule);
    if (line->count == 0) {
        line->fact = "walk.pc_spelling";
        std::string there = rule < 0 ? ", which no rule matches" : ", which " + rule_name(rules, rule) + " takes";
        line->one = path + ": " + rule_name(rules, as_pc) + " matches it only as this PC spells it, " +
                    shortened_name(pc_name) + "; the console shows " + shortened_name(name) + there;
        line->before = rule_name(rules, as_pc) + " matches ";
        line->middle = " files only as this PC spells them, ";
        line->after = "; the console shows their names in lower case" + there;
    }
    add_entry(line, pc_name, name);
}

// Rules that match a file only by the PC's spelling, and the rules no
// file takes, are told apart after the walk.
void record_matches(Walk *walk, FolderVisit *folder, const std::string &pc_name, const std::string &name, int rule,
                  const std::string &path)
{
    if (rule >= 0) {
        walk->uses->by_rule[rule].used = true;
        walk->uses->by_rule[rule].used_on_console = true;
    }
    // The names differ only in the card's view, for a bare 8.3 name.
    int as_pc = rule;
    if (pc_name != name)
        as_pc = match_name(walk, pc_name, nullptr);
    // The rule is told of here, with the file: no second warning for it.
    if (as_pc >= 0 && as_pc != rule) {
        walk->uses->by_rule[as_pc].used = true;
        warn_pc_only(walk, folder, pc_name, name, rule, as_pc, path);
    } else if (rule < 0) {
        hint_case(walk, folder, pc_name, name, path);
    }
    note_case_only(walk, pc_name, name, path);
}
