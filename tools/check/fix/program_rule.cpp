#include "fix/fix.h"

#include "text/text.h"

// Sure where every program is spelt to end alike, the text as tavro reads
// it is whole pairs with room for one more (nothing cut off, no comment,
// separator or mark left to shift them), and no rule's suffix takes or
// would take but for case any of the programs: then the new last rule
// takes them, and every other file keeps the rule it has.
std::string program_rule(const std::string &fixed, const std::vector<std::string> &unstarted, size_t count)
{
    const std::string end = ".gpe";
    // Rich text is left whole, and so is what is not surely text.
    if (unstarted.empty() || count > unstarted.size() || is_rtf(fixed))
        return "";
    std::string spelt = unstarted[0].substr(unstarted[0].size() - end.size() + 1);
    for (const std::string &name : unstarted)
        if (!ends_case_blind(name, end) || name.compare(name.size() - spelt.size(), spelt.size(), spelt) != 0)
            return "";
    RulesReading reading = read_rules_text(fixed);
    const TokenReading &read = reading.as_read;
    if (reading.holds_nul || reading.marks > 0 || read.lone() || read.stop >= 0 || read.pairs() >= MAX_RULES ||
        read.count > reading.read_kept())
        return "";
    for (size_t i = 0; i < read.count; i++) {
        const RulesToken &token = reading.read_token(i);
        if (token.kind != TOKEN_PLAIN)
            return "";
        if (i % 2 == 1)
            continue;
        std::string suffix = ascii_lower(token.text);
        if (suffix.find_first_of("*?") != std::string::npos)
            return "";
        for (const std::string &name : unstarted)
            if (ends_case_blind(name, suffix))
                return "";
    }
    return spelt + " *";
}

std::string with_line(const std::string &text, const std::string &line)
{
    std::string eol = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    std::string out = text;
    if (!out.empty() && out.back() != '\n')
        out += eol;
    return out + line + eol;
}
