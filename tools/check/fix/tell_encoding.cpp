/*
 * Tells of the byte-order marks and the encoding, as mended or, where the whole file is left, as
 * not fixed. Marks before the encoded text come first, then the encoding, then marks in the
 * decoded text; all sort on 0, so trimming keeps that order.
 */
#include "fix/fix_steps.h"

// A mark run, once however many marks it holds.
static void tell_marks(FixWork *work, size_t marks)
{
    if (marks > 0)
        tell_first(work, work->left_whole.empty(), "rules.bom", 1,
                   mark_verdict() + (work->left_whole.empty() ? std::string(": removed it") : left_as_it_is(*work, "")));
}

void tell_encoding(FixWork *work)
{
    const DecodedRules &d = work->decoded;
    tell_marks(work, d.marks_before);
    if (!d.utf16.empty()) {
        TextEncoding encoding = text_encoding(work->bytes);
        std::string verdict = encoding_verdict(encoding);
        const char *kind = encoding == TEXT_UTF16 ? "rules.utf16" : "rules.nul";
        if (work->left_whole.empty())
            tell_first(work, true, kind, 0, verdict + ": re-encoded it from " + d.utf16 + " as UTF-8");
        else
            tell_first(work, false, kind, 0, verdict + left_as_it_is(*work, ""));
    }
    tell_marks(work, work->reading.marks);
}
