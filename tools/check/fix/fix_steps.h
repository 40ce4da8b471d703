// The steps of fix_rules_text on the decoded text. The one reading of it
// (rules/rules_reading.h) says what is cut and mended; the steps tell
// each problem in the check's words with what was done or why not, apply
// the case changes, and write the fixed bytes.
#pragma once

#include "fix/fix.h"
#include "rules/rules_reading.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

// A line, sorted by the line it is about (0: the whole file).
struct FixLine {
    int line = 0;
    FixNote note;
};

struct FixWork {
    explicit FixWork(const std::string &file) : bytes(file) {}
    const std::string &bytes;  // the file's
    DecodedRules decoded;
    RulesReading reading;   // of decoded.text, every token kept
    // Where the whole file is left as it is: why, else "".
    std::string left_whole;
    // By position in reading.tokens: suffixes given the card's case, and
    // launchers given their place under /mnt/sd.
    std::map<size_t, std::string> respelt;
    // The first most_lines lines of each by line, and how many more were
    // said.
    std::vector<FixLine> changed, not_fixed;
    size_t more_changed = 0, more_not_fixed = 0;
    size_t most_lines = FIX_LINES_MOST;
    // From the first cut that would change what starts today (a byte of
    // the decoded text, npos when none), nothing is cut or mended: that
    // cut's line, and why.
    size_t starts_from = std::string::npos;
    int starts_line = 0;
    std::string starts_why;
};

// A line said: mended (into changed) or left (into not_fixed).
void tell(FixWork *work, bool mended, const char *kind, int line, const std::string &text);
// The same, told before every line about a line, as the encoding is.
void tell_first(FixWork *work, bool mended, const char *kind, int line, const std::string &text);
// What was done, or why not, after a verdict: ": left as it is, since
// WHY", or with the whole file; "they are" for many.
std::string left_as_it_is(const FixWork &work, const std::string &why, const char *it_is = "it is");

// Why a token is not cut, or a pair whose launcher it is not mended: the
// words are paired one off from before its end, or a cut there or before
// would change what starts today; "" when neither.
std::string stop_why(const FixWork &work, const RulesToken &last);

// The cuts and mends that would change the launcher of a file among
// `names` that starts today, left: the reading read again with nothing cut
// from the first such cut on, the mends unmade with why.
void keep_what_starts(FixWork *work, const NameEnds &names);

// The byte-order marks and UTF-16, as decoding found them.
void tell_encoding(FixWork *work);
// Comment lines and separators.
void tell_words(FixWork *work);
// The swapped pairs and the suffixes without their star, as the reading
// mends them, then the case changes on the rules tavro reads from the
// fixed file.
// Then the launchers written as a PC sees the card.
void mend_pairs(FixWork *work, const std::vector<CaseChange> &case_changes,
                const std::vector<LauncherChange> &launcher_changes);
// The case changes and launcher changes of a file left whole, told left.
void tell_changes_left(FixWork *work, const std::vector<CaseChange> &case_changes,
                       const std::vector<LauncherChange> &launcher_changes);
// What stays wrong in the reading of the fixed file, and why it is not
// mended: the token that stops it and what it loses, the pairs past the
// tenth, a last token alone, and each rule's suffix.
void tell_unfixed(FixWork *work);
// The decoded text with what is cut left out and each mended token's text.
std::string fixed_text(const FixWork &work);
// The text a kept token has in the fixed file.
const std::string &final_text(const FixWork &work, size_t position);
