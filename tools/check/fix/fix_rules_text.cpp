#include "fix/fix_steps.h"

#include <algorithm>

// Lines about the whole file first, then by line, each step's in order.
static std::vector<FixLine> by_line(std::vector<FixLine> lines)
{
    std::stable_sort(lines.begin(), lines.end(), [](const FixLine &x, const FixLine &y) { return x.line < y.line; });
    return lines;
}

RulesFix fix_rules_text(const std::string &bytes, const std::vector<CaseChange> &case_changes)
{
    RulesFix fix;
    DecodedRules decoded = decode_rules_bytes(bytes);
    if (!decoded.not_sure.empty()) {
        fix.fixed = bytes;
        fix.not_fixed.push_back({0, decoded.not_sure});
        for (const CaseChange &change : case_changes)
            fix.not_fixed.push_back({0, "tavro.conf: rule " + std::to_string(change.rule + 1) +
                                            "'s suffix not made " + quoted(change.suffix) +
                                            ": the file is left as it is"});
        return fix;
    }
    FixWork work;
    work.text = decoded.text;
    work.tokens = fix_tokens(work.text);
    drop_comments_and_separators(&work);
    long stop = -1;
    std::vector<size_t> pairs = read_pairs(work, &stop);
    mend_pairs(&work, pairs, case_changes);
    tell_unfixed(&work, pairs, stop);
    fix.fixed = fixed_text(work);
    // Comment lines cut from above a line that begins like a mark would
    // make the file begin with it.
    if (begins_with_mark(fix.fixed)) {
        const FixToken *first = nullptr;
        for (size_t t = 0; first == nullptr && t < work.tokens.size(); t++)
            first = work.tokens[t].removed ? nullptr : &work.tokens[t];
        RulesFix left;
        left.fixed = bytes;
        left.not_fixed.push_back({first->line, about_line(first->line) +
                                                   "begins with the bytes of a byte-order mark, which would begin "
                                                   "the file once the comment lines above it go: the file is left as "
                                                   "it is"});
        return left;
    }
    fix.changed = decoded.changed;
    for (FixLine &line : by_line(work.changed))
        fix.changed.push_back(line);
    fix.not_fixed = by_line(work.not_fixed);
    return fix;
}
