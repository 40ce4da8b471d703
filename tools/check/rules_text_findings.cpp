/*
 * Turns one reading of tavro.conf's text into warnings. rules_text_findings runs six steps in a
 * fixed order, and each appends to the same Findings. The first looks at the raw bytes alone; the
 * others work from the RulesReading, whose tokens pair up by position: token 2k is the suffix and
 * token 2k + 1 the launcher of pair k. Neither the text nor the reading is changed here.
 */
#include "scan_rules_text.h"

#include "consequences.h"
#include "message_text.h"

static const char BOM[] = "\xEF\xBB\xBF";

static std::string at_line(const RulesToken &token)
{
    return "tavro.conf: line " + std::to_string(token.line) + ": ";
}

// k counts from 0 and is shown from 1, so k = 2 is told as "pair 3".
static std::string pair_text(const RulesToken &suffix, const RulesToken &launcher, size_t k)
{
    return "pair " + std::to_string(k + 1) + " \"" + shortened(suffix.bytes) + " " + shortened(launcher.bytes) + "\"";
}

// The two tests are independent: a text with the UTF-8 mark and a NUL further on gets both
// findings.
static void encoding_findings(const std::string &text, Findings *found)
{
    // compare clips its length to the text, so an empty or one-byte file just differs from the
    // marks.
    bool utf16 = text.compare(0, 2, "\xFF\xFE") == 0 || text.compare(0, 2, "\xFE\xFF") == 0;
    if (text.compare(0, 3, BOM) == 0)
        warn(found, "tavro.conf: starts with a byte-order mark (EF BB BF, as Notepad writes it); tavro takes it as "
                    "the start of rule 1's suffix, which then matches no name: save the file as UTF-8 without a "
                    "BOM, or as plain ASCII");
    // One finding covers both cases, as plain English text in UTF-16 is full of NUL bytes; where
    // the mark is there, it picks the wording.
    if (utf16 || text.find('\0') != std::string::npos)
        warn(found, std::string("tavro.conf: ") + (utf16 ? "is UTF-16" : "holds NUL bytes") +
                        "; tavro reads 8-bit text and its rules come out as nonsense: save it as plain text "
                        "(ASCII or UTF-8)");
}

static void too_few_findings(const RulesReading &reading, Findings *found)
{
    if (reading.read.size() < 2)
        warn(found, std::string("tavro.conf: ") + (reading.count == 0 ? "is empty" : "holds a single token") +
                        ", not one suffix and launcher pair; " + NO_FILE_STARTS);
}

// Lines that begin with "#": tavro has no comments.
static void comment_findings(const RulesReading &reading, Findings *found)
{
    int last_line = 0;
    // Only a token that opens its line is told: in ".txt /a #b" the "#b" follows another token of
    // the same line and is passed over. That also keeps it to one finding per line.
    for (size_t j = 0; j < reading.read.size(); j++) {
        const RulesToken &token = reading.read[j];
        if (token.bytes[0] != '#' || token.line == last_line || (j > 0 && reading.read[j - 1].line == token.line))
            continue;
        last_line = token.line;
        warn(found, at_line(token) + "\"" + shortened(token.bytes) +
                        "\" begins like a comment, but tavro has no comments: its words are read as suffixes and "
                        "launchers, and every pair after them shifts: delete the line");
    }
}

// The token that stops load_rules, and the pairs lost with it.
static void stop_findings(const RulesReading &reading, Findings *found)
{
    if (reading.stop < 0)
        return;
    // stop is an index from 0, negative when no token stops the reading: 4 is told as token 5, the
    // suffix of pair 3.
    const RulesToken &stopper = reading.read[static_cast<size_t>(reading.stop)];
    warn(found, at_line(stopper) + "token " + std::to_string(reading.stop + 1) + " has " +
                    std::to_string(stopper.size) + " bytes, more than " + std::to_string(LONGEST_TOKEN) +
                    "; tavro stops reading there");
    // The walk ends at the first pair past the tenth, before it would index read for it;
    // past_tenth_findings tells those from reading.past.
    for (size_t k = 0; k < reading.pairs() && reading.pair_fate(k) != FATE_PAST_TENTH; k++)
        if (reading.pair_fate(k) == FATE_LOST)
            warn(found, at_line(reading.read[2 * k]) + pair_text(reading.read[2 * k], reading.read[2 * k + 1], k) +
                            " is lost");
}

// load_rules never reads past the tenth pair: one line for them all.
static void past_tenth_findings(const RulesReading &reading, Findings *found)
{
    if (reading.pairs() <= static_cast<size_t>(MAX_RULES))
        return;
    std::vector<std::string> items;
    // The bound asks for both halves of a pair: five tokens in past give two items, and an odd one
    // at the end is left out.
    for (size_t k = 0; 2 * k + 1 < reading.past.size(); k++)
        items.push_back("line " + std::to_string(reading.past[2 * k].line) + " \"" +
                        shortened(reading.past[2 * k].bytes) + " " + shortened(reading.past[2 * k + 1].bytes) + "\"");
    // Cannot wrap below zero, as the return above leaves only counts over MAX_RULES. The count
    // covers all such pairs, while past may hold fewer: with 14 pairs and 3 of them listed, extra
    // is 4 and the line ends in " and 1 more".
    size_t extra = reading.pairs() - MAX_RULES;
    std::string more = extra > items.size() ? " and " + std::to_string(extra - items.size()) + " more" : "";
    warn(found, "tavro.conf: " + std::to_string(extra) + (extra == 1 ? " pair is" : " pairs are") +
                    " past the tenth; tavro ignores " + (extra == 1 ? "it" : "them") + ": " + listed(items) + more);
}

// A last token without a partner. Only one past the tenth pair shares a
// file with pairs past it, and its line follows theirs.
static void last_token_findings(const RulesReading &reading, Findings *found)
{
    if (!reading.lone())
        return;
    std::string last = at_line(reading.last) + "last token \"" + shortened(reading.last.bytes) + "\"";
    TokenFate fate = reading.last_fate();
    if (fate == FATE_LOST)
        warn(found, last + " is lost");
    else if (fate == FATE_NO_PARTNER)
        warn(found, last + " has no partner; tavro ignores it");
    else
        warn(found, last + " is past the tenth pair; tavro ignores it");
}

// The order of the calls is the order the findings are told in, so what concerns the whole file
// comes before what concerns single tokens.
void rules_text_findings(const std::string &text, const RulesReading &reading, Findings *found)
{
    encoding_findings(text, found);
    too_few_findings(reading, found);
    comment_findings(reading, found);
    stop_findings(reading, found);
    past_tenth_findings(reading, found);
    last_token_findings(reading, found);
}
