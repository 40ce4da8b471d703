#include "fix/fix_steps.h"

#include "text/text.h"

namespace {

// A token a remedy may move or make: one that the first steps would not
// take for a comment, a separator or, at the start of the file, a
// byte-order mark, where it lands.
bool plain(const std::string &token)
{
    return !token.empty() && token[0] != '#' && token != "=" && token != ":" && !begins_with_mark(token);
}

bool holds(const std::string &token, const char *bytes)
{
    return token.find_first_of(bytes) != std::string::npos;
}

// A launcher's path first, then a suffix without one: the owner wrote
// the pair the wrong way round, since no name holds a '/'. A launcher of
// "*" is not sure: it may be the suffix that lacks its launcher.
void swap_back(FixToken *suffix, FixToken *launcher, std::vector<FixLine> *changed)
{
    if (!holds(suffix->text, "/") || holds(launcher->text, "/") || launcher->text == "*" || !plain(suffix->text) ||
        !plain(launcher->text))
        return;
    changed->push_back({suffix->line, about_line(suffix->line) + "swapped " +
                                          quoted_pair(suffix->text, launcher->text) + " into " +
                                          quoted_pair(launcher->text, suffix->text) +
                                          ": the suffix comes first, then its launcher"});
    std::swap(suffix->text, launcher->text);
}

// "*.gpe" written as a glob: without the star, and with the dot, it
// matches the names that end in ".gpe", as its owner meant. A '*', '?' or
// '/' after the star, or a rest the first steps would take for something
// else, is not sure.
void drop_star(FixToken *suffix, std::vector<FixLine> *changed)
{
    const std::string &text = suffix->text;
    if (text.size() < 2 || text[0] != '*')
        return;
    std::string rest = text.substr(1);
    if (holds(rest, "*?/") || !plain(rest))
        return;
    changed->push_back({suffix->line, about_line(suffix->line) + "suffix " + quoted(text) + " is now " + quoted(rest) +
                                          ": tavro has no wildcards, and a suffix matches the end of a name"});
    suffix->text = rest;
}

void respell(FixWork *work, const std::vector<size_t> &pairs, const CaseChange &change)
{
    size_t rules = pairs.size() / 2;
    std::string rule = "rule " + std::to_string(change.rule + 1);
    if (change.rule < 0 || static_cast<size_t>(change.rule) >= rules) {
        work->not_fixed.push_back({0, "tavro.conf: no " + rule + " to give the suffix " + quoted(change.suffix) +
                                          ": the fixed file has " + std::to_string(rules) +
                                          (rules == 1 ? " rule" : " rules") + "; not applied"});
        return;
    }
    FixToken &suffix = work->tokens[pairs[2 * static_cast<size_t>(change.rule)]];
    if (suffix.text == change.suffix)
        return;
    if (ascii_lower(suffix.text) != ascii_lower(change.suffix)) {
        work->not_fixed.push_back({suffix.line, about_line(suffix.line) + rule + "'s suffix " + quoted(suffix.text) +
                                                    " differs from " + quoted(change.suffix) +
                                                    " in more than case: not applied"});
        return;
    }
    work->changed.push_back({suffix.line, about_line(suffix.line) + rule + "'s suffix " + quoted(suffix.text) +
                                              " is now " + quoted(change.suffix) +
                                              ", as the card's names spell it: tavro matches case"});
    suffix.text = change.suffix;
}

}  // namespace

void mend_pairs(FixWork *work, const std::vector<size_t> &pairs, const std::vector<CaseChange> &case_changes)
{
    size_t shifted = first_shifted_pair(*work, pairs);
    for (size_t k = 0; k + 1 < shifted; k += 2) {
        FixToken *suffix = &work->tokens[pairs[k]];
        swap_back(suffix, &work->tokens[pairs[k + 1]], &work->changed);
        drop_star(suffix, &work->changed);
    }
    for (const CaseChange &change : case_changes)
        respell(work, pairs, change);
}
