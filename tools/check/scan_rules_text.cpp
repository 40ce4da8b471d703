/*
 * Reads the text of tavro.conf a second time and warns of whatever would keep its rules from being
 * the ones written. scan_rules_text gathers the findings in a local list first, then judges from
 * the tokens whether the text is a rules file at all. That verdict goes out ahead of the list and
 * lowers the number of findings passed on. A last line counts those held back.
 */
#include "check.h"
#include "rules_reading.h"

#include "screen/screen_drawing.h"

#include <cstring>

// One byte of the buffer is for the terminating NUL. The finding on the stopping token spells the
// limit out as 511, so the two must change together.
static const size_t LONGEST_TOKEN = TOKEN_BUFFER_SIZE - 1;
// Past the one line per file, tavro.conf gets at most this many findings,
// and a file that is plainly not a rules file its first few.
static const size_t MOST_FINDINGS = 20;
static const size_t NOT_RULES_FINDINGS = 5;

using Token = RulesToken;
using Tokens = RulesReading;

static std::string at_line(const Token &t)
{
    return "tavro.conf: line " + std::to_string(t.line) + ": ";
}

static std::string pair_text(const Token &suffix, const Token &launcher, size_t k)
{
    return "pair " + std::to_string(k + 1) + " \"" + shortened(suffix.bytes) + " " + shortened(launcher.bytes) + "\"";
}

// A token that can be neither a suffix of a name on the card nor a
// launcher's path: control bytes, not UTF-8, or too long to read.
static bool unusable(const Token &t)
{
    const std::string &token = t.bytes;
    // The bytes are taken as unsigned: with a signed char, 0xC3, the first byte of a UTF-8 "é",
    // would be -61 and pass for a control byte. A NUL is caught here too, before c_str() below
    // would end the token at it.
    for (unsigned char c : token)
        if (c < 0x20 || c == 0x7f)
            return true;
    return t.size > LONGEST_TOKEN || !is_valid_utf8(token.c_str());
}

static const char BOM[] = "\xEF\xBB\xBF";

static void encoding_findings(const std::string &text, Findings *out)
{
    // Either byte order counts, and a text shorter than the mark compares as different.
    bool utf16 = text.compare(0, 2, "\xFF\xFE") == 0 || text.compare(0, 2, "\xFE\xFF") == 0;
    if (text.compare(0, 3, BOM) == 0)
        warn(out, "tavro.conf: starts with a byte-order mark (EF BB BF, as Notepad writes it); tavro takes it as "
                  "the start of rule 1's suffix, which then matches no name: save the file as UTF-8 without a BOM, "
                  "or as plain ASCII");
    if (utf16 || text.find('\0') != std::string::npos)
        warn(out, std::string("tavro.conf: ") + (utf16 ? "is UTF-16" : "holds NUL bytes") +
                      "; tavro reads 8-bit text and its rules come out as nonsense: save it as plain text "
                      "(ASCII or UTF-8)");
}

// Lines that begin with "#": tavro has no comments.
static void comment_findings(const Tokens &t, Findings *out)
{
    int last_line = 0;
    for (size_t j = 0; j < t.read.size(); j++) {
        const Token &token = t.read[j];
        // The token before it tells whether this one opens its line; a "#" further along a line is
        // no comment sign here.
        if (token.bytes[0] != '#' || token.line == last_line || (j > 0 && t.read[j - 1].line == token.line))
            continue;
        last_line = token.line;
        warn(out, at_line(token) + "\"" + shortened(token.bytes) +
                      "\" begins like a comment, but tavro has no comments: its words are read as suffixes and "
                      "launchers, and every pair after them shifts: delete the line");
    }
}

void scan_rules_text(const std::string &text, Findings *all)
{
    // Held back from the caller's list, because the not-a-rules-file line must come first and the
    // cut depends on it.
    Findings found;
    Findings *warnings = &found;
    Tokens t = read_rules_text(text);
    size_t n = t.count;
    size_t pairs = t.pairs();

    encoding_findings(text, warnings);
    // n counts every token, so 0 tells an empty file from a single token.
    if (t.read.size() < 2)
        warn(warnings, std::string("tavro.conf: ") + (n == 0 ? "is empty" : "holds a single token") +
                           ", not one suffix and launcher pair; no file can start");
    comment_findings(t, warnings);

    if (t.stop >= 0) {
        const Token &tk = t.read[static_cast<size_t>(t.stop)];
        warn(warnings, at_line(tk) + "token " + std::to_string(t.stop + 1) + " has " + std::to_string(tk.size) +
                           " bytes, more than 511; tavro stops reading there");
        // Tokens 2k and 2k + 1 make pair k. The fate test stops the walk before read is indexed
        // for a pair past the tenth.
        for (size_t k = 0; k < pairs && t.pair_fate(k) != FATE_PAST_TENTH; k++)
            if (t.pair_fate(k) == FATE_LOST)
                warn(warnings, at_line(t.read[2 * k]) + pair_text(t.read[2 * k], t.read[2 * k + 1], k) + " is lost");
    }
    // Put together in any case, but told only where lone() holds. The three fates are split around
    // the past-tenth line, so that a last token past the tenth pair is told after the pairs there.
    const std::string last = "last token \"" + shortened(t.last.bytes) + "\"";
    if (t.lone() && t.last_fate() == FATE_LOST)
        warn(warnings, at_line(t.last) + last + " is lost");
    else if (t.lone() && t.last_fate() == FATE_NO_PARTNER)
        warn(warnings, at_line(t.last) + last + " has no partner; tavro ignores it");
    // load_rules never reads past the tenth pair: one line for them all.
    if (pairs > static_cast<size_t>(MAX_RULES)) {
        std::vector<std::string> items;
        // Needs both tokens of a pair, so an odd one at the end of past is never indexed as a
        // launcher.
        for (size_t k = 0; 2 * k + 1 < t.past.size(); k++)
            items.push_back("line " + std::to_string(t.past[2 * k].line) + " \"" + shortened(t.past[2 * k].bytes) +
                            " " + shortened(t.past[2 * k + 1].bytes) + "\"");
        size_t extra = pairs - MAX_RULES;
        // past may hold fewer pairs than there are: with extra at 7 and 5 items, the line ends in
        // " and 2 more".
        std::string more = extra > items.size() ? " and " + std::to_string(extra - items.size()) + " more" : "";
        warn(warnings, "tavro.conf: " + std::to_string(extra) + (extra == 1 ? " pair is" : " pairs are") +
                           " past the tenth; tavro ignores " + (extra == 1 ? "it" : "them") + ": " + listed(items) +
                           more);
    }
    if (t.lone() && t.last_fate() == FATE_PAST_TENTH)
        warn(warnings, at_line(t.last) + last + " is past the tenth pair; tavro ignores it");

    size_t bad = 0;
    for (const Token &tk : t.read)
        bad += unusable(tk);
    // A NUL anywhere in the text is enough, even outside the tokens read. Otherwise more than half
    // of the read tokens must be unusable: 3 of 6 still passes as a rules file, 4 of 6 does not.
    bool not_rules = text.find('\0') != std::string::npos || (t.read.size() > 0 && 2 * bad > t.read.size());
    size_t most = MOST_FINDINGS;
    if (not_rules) {
        // Goes straight to the caller's list, so it stands before the findings it announces and
        // does not count towards the limit.
        warn(all, "tavro.conf: does not look like a rules file (" +
                      std::string(text.find('\0') != std::string::npos ? "it holds NUL bytes"
                                                                        : "most of its first tokens cannot be a suffix or a launcher") +
                      "); tavro reads it all the same, and no rule it makes is likely to match: the first problems follow");
        most = NOT_RULES_FINDINGS;
    }
    for (size_t i = 0; i < found.size() && i < most; i++)
        all->push_back(found[i]);
    // With 23 findings, 20 are passed on and this says 3 more; for a text that is no rules file, 5
    // are passed on and it says 18.
    if (found.size() > most)
        warn(all, "tavro.conf: and " + std::to_string(found.size() - most) + " more problems");
}
