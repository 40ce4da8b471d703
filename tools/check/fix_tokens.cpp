/*
 * Splits text into runs of non-space characters, each with its byte range, its line counted from
 * 1, and whether it is first or last there.
 */
#include "fix_rules_steps.h"
#include "rules_space.h"

std::vector<FixToken> fix_tokens(const std::string &text)
{
    std::vector<FixToken> tokens;
    int line = 1;
    size_t i = 0;
    while (i < text.size()) {
        if (is_rules_space(text[i])) {
            line += text[i] == '\n';
            i++;
            continue;
        }
        FixToken token;
        token.start = i;
        while (i < text.size() && !is_rules_space(text[i]))
            i++;
        token.end = i;
        token.line = line;
        token.text = text.substr(token.start, i - token.start);
        token.first_on_line = tokens.empty() || tokens.back().line != line;
        // A token is known to end its line only once the next starts another, or after the loop.
        if (token.first_on_line && !tokens.empty())
            tokens.back().last_on_line = true;
        tokens.push_back(token);
    }
    if (!tokens.empty())
        tokens.back().last_on_line = true;
    return tokens;
}
