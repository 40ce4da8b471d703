/*
 * Decides which comment lines and which lone '=' or ':' are cut from tavro.conf, and words a line
 * for each cut or refusal. Nothing is erased from the text here: cuts are noted as pairs of
 * offsets and tokens are flagged as removed, so the offsets in the tokens stay good throughout.
 * Comment lines are handled in a first pass, and the second pass skips the tokens that pass
 * removed.
 */
#include "fix/fix_steps.h"
#include "text/text.h"

namespace {

bool is_separator(const FixToken &token)
{
    return token.text == "=" || token.text == ":";
}

// A CR not followed by LF, after any more CRs: an old Mac line end,
// which would make the line end early for the owner's editor.
bool holds_lone_cr(const std::string &text, size_t from, size_t to)
{
    // In "a\rb\n" the CR is followed by b, so it is a lone one; in "a\r\r\n" the run ends at the
    // LF, so it is not. A run that ends the text does not count either.
    for (size_t j = from; j < to; j++) {
        if (text[j] != '\r')
            continue;
        size_t k = j;
        while (k < text.size() && text[k] == '\r')
            k++;
        if (k < text.size() && text[k] != '\n')
            return true;
        // The whole run has been judged, so the scan goes on past it.
        j = k;
    }
    return false;
}

// The line of token t, with its line end, as a comment to cut.
void drop_comment(FixWork *work, size_t t)
{
    // The cut runs from just after the LF before the token to just after the next LF, or to the
    // ends of the text where there is none. White space before the '#' goes with it.
    const std::string &text = work->text;
    FixToken &first = work->tokens[t];
    size_t from = text.rfind('\n', first.start);
    from = from == std::string::npos ? 0 : from + 1;
    size_t to = text.find('\n', first.start);
    to = to == std::string::npos ? text.size() : to + 1;
    if (holds_lone_cr(text, from, to)) {
        work->not_fixed.push_back({first.line, about_line(first.line) + quoted(first.text) +
                                                   " begins like a comment, but its line holds a carriage return "
                                                   "without a line feed, so where it ends is not sure: left as it is"});
        return;
    }
    // The quoted line leaves its line end out, while the cut still takes it.
    size_t content_end = to;
    while (content_end > from && (text[content_end - 1] == '\n' || text[content_end - 1] == '\r'))
        content_end--;
    // With every token of the line flagged, an '=' inside the comment is neither cut a second time
    // nor told as a problem.
    for (size_t u = t; u < work->tokens.size() && work->tokens[u].line == first.line; u++)
        work->tokens[u].removed = true;
    work->cuts.insert(work->cuts.end(), {from, to});
    work->changed.push_back({first.line, about_line(first.line) + "removed the comment line \"" +
                                             shortened(text.substr(from, content_end - from)) +
                                             "\": tavro has no comments, and would read its words as suffixes and "
                                             "launchers"});
}

// '=' or ':' between two words of its line, neither of them one too.
bool between_words(const std::vector<FixToken> &tokens, size_t t)
{
    // The tests for the first and last token come first: they make sure that t - 1 and t + 1 exist
    // before those are read. In "gpe = : x" both marks fail, as each has the other for a
    // neighbour.
    return !tokens[t].first_on_line && !tokens[t].last_on_line && !is_separator(tokens[t - 1]) &&
           !is_separator(tokens[t + 1]);
}

// With the white space before it, but never a CR, which may be what
// keeps a line from being taken for a comment.
void drop_separator(FixWork *work, size_t t)
{
    std::vector<FixToken> &tokens = work->tokens;
    tokens[t].removed = true;
    // For "gpe = x" the cut is from 3 to 5 and leaves "gpe x": the white space after the separator
    // stays and keeps the two words apart.
    size_t from = tokens[t].start;
    while (from > tokens[t - 1].end && work->text[from - 1] != '\r')
        from--;
    work->cuts.insert(work->cuts.end(), {from, tokens[t].end});
    work->changed.push_back({tokens[t].line, about_line(tokens[t].line) + "removed " + quoted(tokens[t].text) +
                                                 " between " + quoted(tokens[t - 1].text) + " and " +
                                                 quoted(tokens[t + 1].text) +
                                                 ": tavro takes a suffix, white space, then its launcher"});
}

}  // namespace

void drop_comments_and_separators(FixWork *work)
{
    // Cuts are appended pass by pass, those of comment lines before those of separators, so the
    // list is not in the order of the text.
    std::vector<FixToken> &tokens = work->tokens;
    for (size_t t = 0; t < tokens.size(); t++)
        if (tokens[t].first_on_line && tokens[t].text[0] == '#')
            drop_comment(work, t);
    for (size_t t = 0; t < tokens.size(); t++) {
        const FixToken &token = tokens[t];
        if (token.removed)
            continue;
        if (is_separator(token) && between_words(tokens, t)) {
            drop_separator(work, t);
        } else if (is_separator(token)) {
            work->not_fixed.push_back({token.line, about_line(token.line) + quoted(token.text) +
                                                       " does not stand alone between two words, so it may not be "
                                                       "a separator: tavro reads it as a suffix or a launcher; left "
                                                       "as it is"});
        } else if (token.text[0] == '#' && !token.first_on_line && tokens[t - 1].text[0] != '#') {
            // Only the first of a run of words beginning with '#' is told: in "gpe x #a #b" that
            // is #a. A token that is not first on its line has one before it, so t - 1 is in
            // range.
            work->not_fixed.push_back({token.line, about_line(token.line) + quoted(token.text) +
                                                       " follows other words on its line: tavro has no comments "
                                                       "and reads it as a suffix or a launcher; left as it is, as "
                                                       "it may be one"});
        }
    }
}
