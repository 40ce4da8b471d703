#include "rules/rules_steps.h"

// Past the one line per file, tavro.conf gets at most RULES_LINES_MOST
// findings, and a file that is plainly not a rules file its first few.
static const size_t NOT_RULES_FINDINGS = 5;

RulesText scan_rules_text(const std::string &text, bool replaceable, Findings *findings)
{
    // Its rules are formatting codes: one line says what to do, and none
    // is judged.
    if (is_rtf(text)) {
        FindingFacts facts;
        facts.kind = "rules.rtf";
        warn(findings, rtf_verdict() + ": in TextEdit choose Format > Make Plain Text, then save it again", facts);
        RulesText told;
        told.fix_reads = true;
        told.replaceable = replaceable;
        told.rules_file = false;
        return told;
    }
    RulesReading reading = read_rules_text(text);
    TextFix fix = text_fix(text, reading, replaceable);
    Findings found;
    rules_text_findings(text, reading, fix, &found);
    std::string not_rules = not_rules_reason(reading, false);
    size_t kept = RULES_LINES_MOST;
    if (!not_rules.empty()) {
        FindingFacts facts;
        facts.kind = "rules.not_rules";
        facts.fixable = fix.reencodes && fix.writes;
        warn(findings, about_file() + "does not look like a rules file (" + not_rules +
                           "); tavro reads it all the same, and no rule it makes is likely to match: the first "
                           "problems follow",
             facts);
        kept = NOT_RULES_FINDINGS;
    }
    for (size_t i = 0; i < found.size() && i < kept; i++)
        findings->push_back(found[i]);
    if (found.size() > kept) {
        FindingFacts facts;
        facts.kind = "rules.more_problems";
        warn(findings, about_file() + "and " + std::to_string(found.size() - kept) + " more problems", facts);
    }
    RulesText told;
    told.fix_reads = true;
    told.replaceable = replaceable;
    told.rules_file = not_rules.empty();
    find_shift(reading, &told);
    mend_rules(fix, reading, &told);
    return told;
}
