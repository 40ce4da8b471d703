#include "rules/rules_steps.h"

#include "app/browser_texts.h"
#include "rules/rules.h"
#include "text/text.h"

#include <cstring>

// What to write instead. Written the wrong way round,
// "/mnt/sd/gpsp/gpsp.gpe gba", the launcher's path is in the suffix's
// place. After a token that shifts the pairs, the suffix may be the
// launcher of the pair before: advice on the pair would break the file
// once the shift is mended.
static std::string remedy(const LaunchRules *rules, int i, const RulesText &text)
{
    const char *suffix = rules->suffixes[i], *launcher = rules->launchers[i];
    if (i >= text.shifted_from)
        return "; line " + std::to_string(text.shift_line) + " of " + RULES_FILE +
               " shifts the pairs: mend that first";
    if (strchr(launcher, '/') == nullptr && !runs_itself(launcher))
        return "; the pair looks swapped: write " + quoted_pair(launcher, suffix);
    return ": write the end of the names it is for, without a folder";
}

void warn_slash(const LaunchRules *rules, int i, const RulesText &text, Findings *findings)
{
    warn(findings, slash_verdict(rules, i) + remedy(rules, i, text),
         rule_facts("rules.slash", i, text, text.mended[i]));
}
