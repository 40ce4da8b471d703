#include "rules/rules_steps.h"

#include "text/text.h"

// Past the one line per file, tavro.conf gets at most RULES_LINES_MOST
// findings, and a file that is plainly not a rules file its first few.
static const size_t NOT_RULES_FINDINGS = 5;

// The first lines of a decoded text, each quoted as names are shown.
static std::string decoded_lines(const std::string &text)
{
    const size_t MOST = 5;
    std::vector<std::string> lines;
    size_t at = 0, total = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && total++ < MOST)
            lines.push_back("\"" + shortened(line) + "\"");
        at = end + 1;
    }
    return lines.empty() ? "as nothing" : listed_first(lines, total, ", ");
}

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
    DecodedRules decoded = decode_rules_bytes(text);
    if (!decoded.utf16.empty()) {
        // UTF-16 read as 8-bit text: what tavro makes of it is noise, and
        // the encoding's line says it all, with the text as written.
        Findings encoding;
        for (Finding &finding : found)
            if (finding.facts.kind == "rules.utf16" || finding.facts.kind == "rules.nul" ||
                finding.facts.kind == "rules.bom")
                encoding.push_back(std::move(finding));
        // Before what to do, which ends the line.
        if (!encoding.empty()) {
            std::string &line = encoding.back().text;
            size_t remedy = line.rfind(": save it as plain text");
            line.insert(remedy == std::string::npos ? line.size() : remedy,
                        "; decoded, it reads " + decoded_lines(decoded.text));
        }
        found.swap(encoding);
        not_rules.clear();
    }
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
    told.rules_file = not_rules.empty() && decoded.utf16.empty();
    find_shift(reading, &told);
    mend_rules(fix, reading, &told);
    return told;
}
