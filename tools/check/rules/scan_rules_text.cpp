#include "rules/rules_steps.h"

#include "screen/screen_drawing.h"

// Past the one line per file, tavro.conf gets at most this many findings,
// and a file that is plainly not a rules file its first few.
static const size_t MOST_FINDINGS = 20;
static const size_t NOT_RULES_FINDINGS = 5;

// A token that can be neither a suffix of a name on the card nor a
// launcher's path: control bytes, not UTF-8, or too long to read.
static bool unusable(const RulesToken &token)
{
    for (unsigned char c : token.bytes)
        if (c < 0x20 || c == 0x7f)
            return true;
    return token.size > static_cast<size_t>(LONGEST_TOKEN) || !is_valid_utf8(token.bytes.c_str());
}

// Why the text is plainly no rules file, or "" when it may be one.
static std::string not_rules_reason(const std::string &text, const RulesReading &reading)
{
    if (text.find('\0') != std::string::npos)
        return "it holds NUL bytes";
    size_t unusable_count = 0;
    for (const RulesToken &token : reading.read)
        unusable_count += unusable(token);
    if (!reading.read.empty() && 2 * unusable_count > reading.read.size())
        return "most of its first tokens cannot be a suffix or a launcher";
    return "";
}

RulesText scan_rules_text(const std::string &text, Findings *findings)
{
    RulesReading reading = read_rules_text(text);
    Findings found;
    rules_text_findings(text, reading, &found);
    std::string not_rules = not_rules_reason(text, reading);
    size_t kept = MOST_FINDINGS;
    if (!not_rules.empty()) {
        warn(findings, "tavro.conf: does not look like a rules file (" + not_rules +
                           "); tavro reads it all the same, and no rule it makes is likely to match: the first "
                           "problems follow");
        kept = NOT_RULES_FINDINGS;
    }
    for (size_t i = 0; i < found.size() && i < kept; i++)
        findings->push_back(found[i]);
    if (found.size() > kept)
        warn(findings, "tavro.conf: and " + std::to_string(found.size() - kept) + " more problems");
    RulesText told;
    told.rules_file = not_rules.empty();
    find_shift(reading, &told);
    return told;
}
