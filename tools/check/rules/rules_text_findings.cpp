#include "rules/rules_steps.h"

#include "report/consequences.h"
#include "text/text.h"

static const char BOM[] = "\xEF\xBB\xBF";

static std::string at_line(const RulesToken &token)
{
    return "tavro.conf: line " + std::to_string(token.line) + ": ";
}

// A token for a message, by its whole length.
static std::string quoted(const RulesToken &token)
{
    return shortened(token.bytes, token.size);
}

static std::string pair_text(const RulesToken &suffix, const RulesToken &launcher, size_t k)
{
    return "pair " + std::to_string(k + 1) + " \"" + quoted(suffix) + " " + quoted(launcher) + "\"";
}

// Token j as the owner wrote it: rule 1's suffix without a byte-order
// mark, which an editor put there unseen.
static std::string as_written(const RulesReading &reading, size_t j)
{
    const std::string &bytes = reading.read[j].bytes;
    if (j == 0 && bytes.compare(0, 3, BOM) == 0)
        return bytes.substr(3);
    return bytes;
}

// Whether token j is the first word of its line; a byte-order mark alone
// before it is none.
static bool starts_line(const RulesReading &reading, size_t j)
{
    if (j == 0 || reading.read[j - 1].line != reading.read[j].line)
        return true;
    return j == 1 && as_written(reading, 0).empty();
}

static void encoding_findings(const std::string &text, Findings *found)
{
    bool utf16 = text.compare(0, 2, "\xFF\xFE") == 0 || text.compare(0, 2, "\xFE\xFF") == 0;
    if (text.compare(0, 3, BOM) == 0)
        warn(found, "tavro.conf: starts with a byte-order mark (EF BB BF, as Notepad writes it); tavro takes it as "
                    "the start of rule 1's suffix, which then matches no name: save the file as UTF-8 without a "
                    "BOM, or as plain ASCII");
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

static bool is_comment_start(const RulesReading &reading, size_t j)
{
    return as_written(reading, j).compare(0, 1, "#") == 0 && starts_line(reading, j);
}

// Lines that begin with "#": tavro has no comments.
static void comment_findings(const RulesReading &reading, Findings *found)
{
    for (size_t j = 0; j < reading.read.size(); j++) {
        if (!is_comment_start(reading, j))
            continue;
        const RulesToken &token = reading.read[j];
        warn(found, at_line(token) + "\"" + quoted(token) +
                        "\" begins like a comment, but tavro has no comments: its words are read as suffixes and "
                        "launchers, and every pair after them shifts: delete the line");
    }
}

// "nes = fceu.gpe": an "=" or a ":" between the words is a token of its
// own to tavro. On a "#" line it is one of the words already told of:
// comment_line is the line of the last "#" line met, the tokens taken in
// order.
static bool is_separator(const RulesReading &reading, size_t j, int *comment_line)
{
    if (is_comment_start(reading, j))
        *comment_line = reading.read[j].line;
    std::string word = as_written(reading, j);
    return (word == "=" || word == ":") && reading.read[j].line != *comment_line;
}

static void separator_findings(const RulesReading &reading, Findings *found)
{
    int comment_line = 0;
    for (size_t j = 0; j < reading.read.size(); j++) {
        if (!is_separator(reading, j, &comment_line))
            continue;
        warn(found, at_line(reading.read[j]) + "\"" + as_written(reading, j) +
                        "\" between words is no separator to tavro: it is read as a suffix or a launcher of its "
                        "own, and every pair after it shifts: delete it");
    }
}

// Token j is rule j / 2's suffix or launcher: from that rule on, the
// pairs are not the ones written.
void find_shift(const RulesReading &reading, RulesText *text)
{
    int comment_line = 0;
    for (size_t j = 0; j < reading.read.size(); j++) {
        if (is_comment_start(reading, j) || is_separator(reading, j, &comment_line)) {
            text->shifted_from = static_cast<int>(j / 2);
            text->shift_line = reading.read[j].line;
            return;
        }
    }
}

// The token that stops load_rules, and the pairs lost with it.
static void stop_findings(const RulesReading &reading, Findings *found)
{
    if (reading.stop < 0)
        return;
    const RulesToken &stopper = reading.read[static_cast<size_t>(reading.stop)];
    warn(found, at_line(stopper) + "token " + std::to_string(reading.stop + 1) + " has " +
                    std::to_string(stopper.size) + " bytes, more than " + std::to_string(LONGEST_TOKEN) +
                    "; tavro stops reading there");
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
    for (size_t k = 0; 2 * k + 1 < reading.past.size(); k++)
        items.push_back("line " + std::to_string(reading.past[2 * k].line) + " \"" + quoted(reading.past[2 * k]) +
                        " " + quoted(reading.past[2 * k + 1]) + "\"");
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
    std::string last = at_line(reading.last) + "last token \"" + quoted(reading.last) + "\"";
    TokenFate fate = reading.last_fate();
    if (fate == FATE_LOST)
        warn(found, last + " is lost");
    else if (fate == FATE_NO_PARTNER)
        warn(found, last + " has no partner; tavro ignores it");
    else
        warn(found, last + " is past the tenth pair; tavro ignores it");
}

void rules_text_findings(const std::string &text, const RulesReading &reading, Findings *found)
{
    encoding_findings(text, found);
    too_few_findings(reading, found);
    comment_findings(reading, found);
    separator_findings(reading, found);
    stop_findings(reading, found);
    past_tenth_findings(reading, found);
    last_token_findings(reading, found);
}
