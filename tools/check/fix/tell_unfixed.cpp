#include "fix/fix_steps.h"

#include "launch/launch_rules.h"

namespace {

const char LEFT[] = ": left as it is";

void tell(FixWork *work, int line, const std::string &text)
{
    work->not_fixed.push_back({line, (line > 0 ? about_line(line) : std::string("tavro.conf: ")) + text});
}

std::vector<const FixToken *> kept_tokens(const FixWork &work)
{
    std::vector<const FixToken *> kept;
    for (const FixToken &token : work.tokens)
        if (!token.removed)
            kept.push_back(&token);
    return kept;
}

// The token that stops reading, the pairs past the tenth, a last token
// without a partner.
void tell_reading(FixWork *work, long stop)
{
    if (stop >= 0) {
        const FixToken &token = work->tokens[static_cast<size_t>(stop)];
        tell(work, token.line,
             "a token of " + std::to_string(token.text.size()) + " bytes, more than " +
                 std::to_string(LONGEST_TOKEN) + ", " + quoted(token.text) +
                 ": tavro stops reading there, and loses every pair from it on" + LEFT);
        return;
    }
    std::vector<const FixToken *> kept = kept_tokens(*work);
    const size_t read = 2 * static_cast<size_t>(MAX_RULES);
    if (kept.size() >= read + 2) {
        size_t extra = (kept.size() - read) / 2;
        tell(work, kept[read]->line,
             std::to_string(extra) + (extra == 1 ? " pair is" : " pairs are") +
                 " past the tenth from here on; tavro reads ten: left as " + (extra == 1 ? "it is" : "they are"));
    } else if (kept.size() % 2 == 1) {
        bool past = kept.size() > read;
        tell(work, kept.back()->line,
             "the last token " + quoted(kept.back()->text) +
                 (past ? " is past the tenth pair, where tavro stops" : " has no partner") + LEFT);
    }
}

// One word on a line without its partner: every pair after it shifted.
void tell_shifted(FixWork *work, const std::vector<size_t> &pairs)
{
    size_t k = first_shifted_pair(*work, pairs);
    if (k == pairs.size())
        return;
    const FixToken &suffix = work->tokens[pairs[k]];
    const FixToken &launcher = work->tokens[pairs[k + 1]];
    tell(work, suffix.line,
         quoted(suffix.text) + " ends its line without a launcher: tavro takes " + quoted(launcher.text) +
             " from line " + std::to_string(launcher.line) +
             " as its launcher, and pairs the words after it one off; none of them is mended" + LEFT);
}

std::string rule_text(const LaunchRules &rules, int i)
{
    return "rule " + std::to_string(i + 1) + " " + quoted_pair(rules.suffixes[i], rules.launchers[i]);
}

// Suffixes that still match what the owner did not mean, and rules an
// earlier one shadows, as check_rules finds them: by match_rule on the
// rules before.
void tell_rules(FixWork *work, const std::vector<size_t> &pairs)
{
    std::vector<std::string> texts;
    for (size_t p : pairs)
        texts.push_back(work->tokens[p].text);
    LaunchRules rules = {};
    rules.count = static_cast<int>(pairs.size() / 2);
    for (int i = 0; i < rules.count; i++) {
        rules.suffixes[i] = texts[2 * static_cast<size_t>(i)].data();
        rules.launchers[i] = texts[2 * static_cast<size_t>(i) + 1].data();
    }
    for (int i = 0; i < rules.count; i++) {
        const FixToken &suffix = work->tokens[pairs[2 * static_cast<size_t>(i)]];
        if (suffix.text.find_first_of("*?") != std::string::npos)
            tell(work, suffix.line,
                 "suffix " + quoted(suffix.text) +
                     " holds '*' or '?', which tavro takes as itself, not as a wildcard, and what it should be is "
                     "not sure" + LEFT);
        if (suffix.text.find('/') != std::string::npos)
            tell(work, suffix.line,
                 "suffix " + quoted(suffix.text) + " holds a '/', which no name holds, so it never matches" + LEFT);
        LaunchRules earlier = rules;
        earlier.count = i;
        char command[COMMAND_BUFFER_SIZE];
        int j = match_rule(rules.suffixes[i], &earlier, command);
        if (j < 0)
            continue;
        bool same = texts[2 * static_cast<size_t>(j)] == suffix.text;
        tell(work, suffix.line,
             rule_text(rules, i) + " never wins: " + rule_text(rules, j) + " on line " +
                 std::to_string(work->tokens[pairs[2 * static_cast<size_t>(j)]].line) +
                 (same ? " has the same suffix" : " matches every name it matches") +
                 ", and which one is meant is not sure" + LEFT);
    }
}

}  // namespace

void tell_unfixed(FixWork *work, const std::vector<size_t> &pairs, long stop)
{
    tell_reading(work, stop);
    tell_shifted(work, pairs);
    tell_rules(work, pairs);
}
