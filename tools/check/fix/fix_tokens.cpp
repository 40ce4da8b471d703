/*
 * Splits a text into tokens in one pass, noting which begin and end their lines; a token is known
 * to end its line only when the next line's first token, or the text's end, is reached.
 */
#include "fix/fix_steps.h"
#include "rules/rules_space.h"

std::vector<FixToken> fix_tokens(const std::string &text)
{
    std::vector<FixToken> tokens;
    int line = 1;
    size_t i = 0, start = 0;
    while (next_rules_token(text, &i, &line, &start)) {
        FixToken token;
        token.start = start;
        token.end = i;
        token.line = line;
        token.text = text.substr(token.start, i - token.start);
        token.first_on_line = tokens.empty() || tokens.back().line != line;
        if (token.first_on_line && !tokens.empty())
            tokens.back().last_on_line = true;
        tokens.push_back(token);
    }
    if (!tokens.empty())
        tokens.back().last_on_line = true;
    return tokens;
}
