/*
 * Runs the whole fix on the bytes of tavro.conf: decode, read, settle what must stay, tell the
 * problems, mend, and write the result. Bytes that are not surely text, and RTF, leave early with
 * the input unchanged and the reasons in not_fixed. The steps share one FixWork and depend on
 * their order, since each reads what earlier ones left in it, above all left_whole, which turns
 * mending off for the file. At the end the collected lines are sorted and limited for the caller.
 */
#include "fix/fix_steps.h"

#include "text/text.h"

#include <algorithm>

// Lines about the whole file first, then by line, each step's in order;
// the first `most`, the others counted into *more.
static std::vector<FixNote> by_line(std::vector<FixLine> lines, size_t most, size_t *more)
{
    std::stable_sort(lines.begin(), lines.end(), [](const FixLine &x, const FixLine &y) { return x.line < y.line; });
    std::vector<FixNote> notes;
    for (const FixLine &l : lines) {
        // The count is added to and never reset, so lines already counted by the caller stay
        // counted: with most 2 and three lines, two are kept and *more grows by one.
        if (notes.size() == most)
            ++*more;
        else
            notes.push_back(l.note);
    }
    return notes;
}

// Bytes that are not surely text: the encoding, and a byte-order mark
// before it, told left as they are.
static RulesFix not_text(FixWork *work, const std::vector<CaseChange> &case_changes,
                         const std::vector<LauncherChange> &launcher_changes)
{
    const std::string why = "it " + work->decoded.not_sure + ": save it from the editor as plain text (ASCII or UTF-8)";
    // Set before any line is told, since left_as_it_is takes its reason from the work.
    work->left_whole = why;
    if (work->bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        tell_first(work, false, "rules.bom", 1, mark_verdict() + left_as_it_is(*work, ""));
    TextEncoding encoding = text_encoding(work->bytes);
    tell(work, false, encoding == TEXT_UTF16 ? "rules.utf16" : "rules.nul", 0,
         encoding_verdict(encoding) + ": left as it is, since " + why);
    tell_changes_left(work, case_changes, launcher_changes);
    RulesFix fix;
    fix.fixed = work->bytes;
    fix.more_not_fixed = work->more_not_fixed;
    fix.not_fixed = by_line(work->not_fixed, work->most_lines, &fix.more_not_fixed);
    return fix;
}

RulesFix fix_rules_text(const std::string &bytes, const std::vector<CaseChange> &case_changes,
                        const NameEnds &names, size_t most_lines,
                        const std::vector<LauncherChange> &launcher_changes)
{
    // The work keeps a reference to bytes, not a copy, so it must not outlive this call.
    FixWork work(bytes);
    work.most_lines = most_lines;
    work.decoded = decode_rules_bytes(bytes);
    if (!work.decoded.not_sure.empty())
        return not_text(&work, case_changes, launcher_changes);
    if (is_rtf(work.decoded.text)) {
        tell(&work, false, "rules.rtf", 0, rtf_verdict() + ": left as it is, since its plain text is not sure");
        tell_changes_left(&work, case_changes, launcher_changes);
        RulesFix fix;
        fix.fixed = bytes;
        fix.not_fixed = by_line(work.not_fixed, work.most_lines, &fix.more_not_fixed);
        return fix;
    }
    work.reading = read_rules_text(work.decoded.text, EVERY_TOKEN);
    // Comment lines cut from above a line that begins like a mark would
    // make the file begin with it: the whole file is left.
    if (!work.reading.left_whole())
        keep_what_starts(&work, names);
    // Looked at only after keep_what_starts, which may read the text again with fewer cuts and so
    // change the reading. Where both a mark and an RTF line are found, the RTF reason below
    // replaces this one.
    if (work.reading.mark_line > 0)
        work.left_whole = "line " + std::to_string(work.reading.mark_line) +
                          " begins with the bytes of a byte-order mark, which would begin the file once the comment "
                          "lines above it go";
    if (work.reading.rtf_line > 0)
        work.left_whole = "line " + std::to_string(work.reading.rtf_line) +
                          " begins as RTF does, and would begin the file once the comment lines above it go";
    tell_encoding(&work);
    tell_words(&work);
    // A file left whole still gets a line for each change the card's walk asked for, told as not
    // made.
    if (work.left_whole.empty())
        mend_pairs(&work, case_changes, launcher_changes);
    else
        tell_changes_left(&work, case_changes, launcher_changes);
    tell_unfixed(&work);
    RulesFix fix;
    // A file left whole gives back the input's own bytes and not the decoded text, so its encoding
    // stays too.
    fix.fixed = work.left_whole.empty() ? fixed_text(work) : bytes;
    // Copied before by_line runs, which adds the lines it drops to these counts.
    fix.more_changed = work.more_changed;
    fix.more_not_fixed = work.more_not_fixed;
    fix.changed = by_line(work.changed, work.most_lines, &fix.more_changed);
    fix.not_fixed = by_line(work.not_fixed, work.most_lines, &fix.more_not_fixed);
    fix.utf16 = !work.decoded.utf16.empty();
    // Moved out last: fixed_text above still needed the decoded text.
    if (fix.utf16)
        fix.utf16_text = std::move(work.decoded.text);
    return fix;
}
