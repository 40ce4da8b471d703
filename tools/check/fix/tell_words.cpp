/*
 * Reports what became of each comment start and separator among the tokens of the rules reading.
 * All comment starts are told before the first separator, since the tokens are walked once for
 * each kind. A token is told as removed only if it was cut and work->left_whole is empty;
 * otherwise the message says why it stays, with stop_why giving the reason for a held one.
 */
#include "fix/fix_steps.h"

#include "text/text.h"

// The line a comment start begins, without its line end.
static std::string line_of(const std::string &text, const RulesToken &start)
{
    size_t from = text.rfind('\n', start.start);
    from = from == std::string::npos ? 0 : from + 1;
    size_t to = text.find('\n', start.start);
    to = to == std::string::npos ? text.size() : to;
    // Drops every CR before the LF, so "a\r\r\n" gives "a"; the bound stops a line of CRs alone at
    // its own start.
    while (to > from && text[to - 1] == '\r')
        to--;
    return text.substr(from, to - from);
}

static void tell_comment(FixWork *work, const RulesToken &start)
{
    std::string verdict = comment_verdict(start);
    if (start.cut && work->left_whole.empty())
        tell(work, true, "rules.comment", start.line,
             verdict + ": removed the line " + quoted(line_of(work->decoded.text, start)));
    else
        tell(work, false, "rules.comment", start.line,
             verdict + left_as_it_is(*work, start.held ? stop_why(*work, start)
                                                       : "its line holds a carriage return without a line feed, so "
                                                         "where it ends is not sure"));
}

static void tell_separator(FixWork *work, size_t t)
{
    const std::vector<RulesToken> &tokens = work->reading.tokens;
    const RulesToken &separator = tokens[t];
    std::string verdict = separator_verdict(separator);
    // Reading t - 1 and t + 1 relies on cut being set only for a separator with a token on each
    // side.
    if (separator.cut && work->left_whole.empty())
        tell(work, true, "rules.separator", separator.line,
             verdict + ": removed it, from between " + quoted(without_marks(tokens[t - 1])) + " and " +
                 quoted(tokens[t + 1]));
    else
        tell(work, false, "rules.separator", separator.line,
             verdict + left_as_it_is(*work, separator.held ? stop_why(*work, separator)
                                                           : "it does not stand alone between two words of its line"));
}

void tell_words(FixWork *work)
{
    const std::vector<RulesToken> &tokens = work->reading.tokens;
    for (const RulesToken &token : tokens)
        if (token.kind == TOKEN_COMMENT_START)
            tell_comment(work, token);
    for (size_t t = 0; t < tokens.size(); t++)
        if (tokens[t].kind == TOKEN_SEPARATOR)
            tell_separator(work, t);
}
