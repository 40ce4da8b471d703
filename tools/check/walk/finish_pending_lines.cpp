#include "walk/walk_steps.h"

#include "text/text.h"

// The advice that ends a line of files that rule r matches only as this
// PC spells them. Its suffix written in lower case takes them on the
// console, unless files there need it as it is: then a rule of its own.
static std::string pc_only_advice(const Walk *walk, int r)
{
    std::string pair = "\"" + shortened(walk->lower_suffixes[r]) + " " + shortened(walk->rules->launchers[r]) + "\"";
    if (!walk->uses->by_rule[r].used_on_console)
        return ": write the rule as " + pair;
    return ": add a rule " + pair + " after it, as the suffix as written takes other files on the console";
}

// The advice that ends a line of files that rule r takes but for case,
// the names ending in `end`: the rule written as they end, or where it
// takes other files as it is, a rule of its own. Never to rename the
// files, which --fix's respelling of the rule would undo.
static std::string case_advice(const Walk *walk, int r, const std::string &end)
{
    std::string pair = "\"" + shortened(end) + " " + shortened(walk->rules->launchers[r]) + "\"";
    // In this machine's view a bare 8.3 name in capitals that the rule
    // takes on the console counts too.
    const RuleUse &use = walk->uses->by_rule[r];
    if (!use.used_on_console && use.case_only_lowered.empty())
        return "; write the rule as " + pair;
    return "; add a rule " + pair + " after it, as the suffix as written takes other files";
}

// A line of files that rule r takes but for case is the rule's own
// warning where no file takes it (check_use): one voice for them.
static bool told_by_rule(const RuleUse &use, const PendingLine &line)
{
    return !use.used && (line.lowered || use.case_only_lowered.empty());
}

void finish_pending_lines(Walk *walk)
{
    Findings &findings = *walk->findings;
    std::vector<bool> dropped(findings.size(), false);
    for (int r = 0; r < walk->rules->count; r++) {
        const RuleUse &use = walk->uses->by_rule[r];
        for (size_t i : use.pc_only_lines)
            findings[i].text += pc_only_advice(walk, r);
        for (const PendingLine &line : use.case_lines) {
            dropped[line.finding] = told_by_rule(use, line);
            if (!line.lowered)
                findings[line.finding].text += case_advice(walk, r, line.end);
        }
    }
    // The lines kept move up, and the record follows them.
    std::vector<size_t> moved(findings.size());
    size_t kept = 0;
    for (size_t i = 0; i < findings.size(); i++) {
        moved[i] = kept;
        if (dropped[i])
            continue;
        if (kept != i)
            findings[kept] = std::move(findings[i]);
        kept++;
    }
    findings.resize(kept);
    for (int r = 0; r < walk->rules->count; r++) {
        RuleUse &use = walk->uses->by_rule[r];
        for (size_t &i : use.pc_only_lines)
            i = moved[i];
        std::vector<PendingLine> lines;
        for (const PendingLine &line : use.case_lines)
            if (!dropped[line.finding])
                lines.push_back({moved[line.finding], line.lowered, line.end});
        use.case_lines = lines;
    }
}
