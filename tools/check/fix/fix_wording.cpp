/*
 * Gathers the lines told about a fix into two bounded lists, mended and not fixed, and words the
 * reasons for what is left alone. Lines may be told out of order: a list is sorted only when it is
 * trimmed, and what is trimmed is counted. final_text answers what a token reads after the fix, a
 * respelling winning over the reading's own mend.
 */
#include "fix/fix_steps.h"

#include <algorithm>

// Kept to the first most_lines by the line sorted on, the order told
// among equal ones, however many are told: sorted and cut whenever they
// pass a few times that.
static void tell_at(FixWork *work, bool mended, const char *kind, int sort_line, int line, const std::string &text)
{
    FixLine told;
    told.line = sort_line;
    told.note.text = text;
    told.note.facts.kind = kind;
    told.note.facts.line = line;
    told.note.facts.fixable = mended;
    std::vector<FixLine> &lines = mended ? work->changed : work->not_fixed;
    lines.push_back(told);
    // With most_lines 10 nothing happens up to 39 lines; the 40th sorts the list, keeps 10 and
    // adds 30 to the count of those dropped.
    if (lines.size() / 4 < work->most_lines)
        return;
    std::stable_sort(lines.begin(), lines.end(), [](const FixLine &x, const FixLine &y) { return x.line < y.line; });
    (mended ? work->more_changed : work->more_not_fixed) += lines.size() - work->most_lines;
    lines.resize(work->most_lines);
}

void tell(FixWork *work, bool mended, const char *kind, int line, const std::string &text)
{
    tell_at(work, mended, kind, line, line, text);
}

void tell_first(FixWork *work, bool mended, const char *kind, int line, const std::string &text)
{
    // Sorted on 0 to come before numbered lines when the list is trimmed, while the note keeps its
    // real line.
    tell_at(work, mended, kind, 0, line, text);
}

std::string stop_why(const FixWork &work, const RulesToken &last)
{
    const RulesReading &r = work.reading;
    if (r.stop_from == std::string::npos || last.end <= r.stop_from)
        return "";
    // A refused cut that is not past stop_from is the reason given, and only the token at that cut
    // gets its full wording.
    if (work.starts_from <= r.stop_from) {
        if (last.start == work.starts_from)
            return work.starts_why;
        return "nothing is cut or mended from line " + std::to_string(work.starts_line) +
               " on, where a cut would change what starts today";
    }
    RulesToken alone = without_marks(r.tokens[static_cast<size_t>(r.shift_read)]);
    return "the words are paired one off from line " + std::to_string(alone.line) + " on, where " + quoted(alone) +
           " ends its line without its launcher";
}

std::string left_as_it_is(const FixWork &work, const std::string &why, const char *it_is)
{
    std::string left = std::string(": left as ") + it_is;
    if (!work.left_whole.empty())
        return left + ", with the whole file: " + work.left_whole;
    return why.empty() ? left : left + ", since " + why;
}

const std::string &final_text(const FixWork &work, size_t position)
{
    auto respelt = work.respelt.find(position);
    return respelt != work.respelt.end() ? respelt->second : work.reading.tokens[position].text_after_fix();
}
