#include "fix/fix_steps.h"

#include <algorithm>

// Where a cut token's bytes go from, and to: a comment start's whole line
// with its line end; a separator with the white space before it, but
// never a CR, which may be what keeps a line from being taken for a
// comment. The other words of a comment line go with its start.
static void cut_range(const std::string &text, const std::vector<RulesToken> &tokens, size_t t, size_t *from,
                      size_t *to)
{
    const RulesToken &token = tokens[t];
    if (token.kind == TOKEN_COMMENT_START) {
        size_t nl = text.rfind('\n', token.start);
        *from = nl == std::string::npos ? 0 : nl + 1;
        nl = text.find('\n', token.start);
        *to = nl == std::string::npos ? text.size() : nl + 1;
    } else if (token.kind == TOKEN_SEPARATOR) {
        *from = token.start;
        while (*from > tokens[t - 1].end && text[*from - 1] != '\r')
            --*from;
        *to = token.end;
    } else {
        *from = *to = token.start;
    }
}

std::string fixed_text(const FixWork &work)
{
    const std::string &text = work.decoded.text;
    const std::vector<RulesToken> &tokens = work.reading.tokens;
    std::string out;
    out.reserve(text.size());
    size_t at = work.reading.marks;
    for (size_t t = 0; t < tokens.size(); t++) {
        const RulesToken &token = tokens[t];
        if (token.start < at)
            continue;
        size_t from = token.start, to = token.end;
        if (token.cut)
            cut_range(text, tokens, t, &from, &to);
        // The marks that begin the text are gone already.
        from = std::max(from, at);
        out.append(text, at, from - at);
        bool mended = token.swapped || token.star_dropped || work.respelt.count(t) > 0;
        if (mended)
            out += final_text(work, t);
        else if (!token.cut)
            out.append(text, token.start, token.end - token.start);
        at = to;
    }
    out.append(text, at, std::string::npos);
    return out;
}
