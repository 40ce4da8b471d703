/*
 * Turns the reading of tavro.conf's text as it stands into warnings. rules_text_findings runs the
 * helpers one after another, and a helper with nothing to tell adds nothing, so the order of the
 * calls is the order of the warnings. The words come from the verdict functions, and whether --fix
 * mends a finding from TextFix and the mends_ functions. find_shift adds no warning: it notes in
 * RulesText where the pairs first go wrong.
 */
#include "rules/rules_steps.h"

#include "report/consequences.h"
#include "text/text.h"

static FindingFacts facts(const char *kind, int line, bool fixable)
{
    FindingFacts f;
    f.kind = kind;
    f.line = line;
    f.fixable = fixable;
    return f;
}

static void encoding_findings(const std::string &text, const RulesReading &reading, const TextFix &fix,
                              Findings *found)
{
    if (reading.marks > 0)
        warn(found, mark_verdict() + ": save the file as UTF-8 without a BOM, or as plain ASCII",
             facts("rules.bom", 1, fix.writes));
    // text_encoding looks past leading UTF-8 marks, so a file can get this warning on top of the
    // one above.
    TextEncoding encoding = text_encoding(text);
    if (encoding != TEXT_8BIT)
        warn(found, encoding_verdict(encoding) + ": save it as plain text (ASCII or UTF-8)",
             facts(encoding == TEXT_UTF16 ? "rules.utf16" : "rules.nul", 0, fix.writes));
}

static void too_few_findings(const RulesReading &reading, Findings *found)
{
    // A file of one token is told of here and again by last_token_findings, as a count of 1 is
    // odd.
    if (reading.as_read.count < 2)
        warn(found, about_file() + (reading.as_read.count == 0 ? "is empty" : "holds a single token") +
                        ", not one suffix and launcher pair; " + NO_FILE_STARTS,
             facts("rules.too_few", 0, false));
}

// Lines that begin with "#": tavro has no comments. Then "nes = fceu.gpe":
// an "=" or a ":" between the words is a token of its own to tavro.
static void word_findings(const RulesReading &reading, const TextFix &fix, TokenKind kind, Findings *found)
{
    // Words past the twentieth are never read and shift nothing; read_kept() keeps j within the
    // tokens held.
    for (size_t j = 0; j < std::min(reading.read_kept(), TOKENS_READ); j++) {
        const RulesToken &token = reading.read_token(j);
        if (token.kind != kind)
            continue;
        // Re-encoding from UTF-16 replaces this whole reading, so the finding goes even where the
        // token itself is not marked as cut.
        bool fixable = fix.writes && (fix.reencodes || token.cut);
        if (kind == TOKEN_COMMENT_START)
            warn(found, comment_verdict(token) + ": delete the line", facts("rules.comment", token.line, fixable));
        else
            warn(found, separator_verdict(token) + ": delete it", facts("rules.separator", token.line, fixable));
    }
}

// Token j is rule j / 2's suffix or launcher: from that rule on, the
// pairs are not the ones written.
void find_shift(const RulesReading &reading, RulesText *text)
{
    for (size_t j = 0; j < std::min(reading.read_kept(), TOKENS_READ); j++) {
        const RulesToken &token = reading.read_token(j);
        if (token.kind == TOKEN_COMMENT_START || token.kind == TOKEN_SEPARATOR) {
            // Counted from 0: in "nes = fceu.gpe" the "=" is token 1, and 1 / 2 gives rule 0.
            // Without such a token text is left as it was.
            text->shifted_from = static_cast<int>(j / 2);
            text->shift_line = token.line;
            return;
        }
    }
}

// The token that stops load_rules, and the pairs lost with it.
static void stop_findings(const RulesReading &reading, const TextFix &fix, Findings *found)
{
    const TokenReading &r = reading.as_read;
    if (r.stop < 0)
        return;
    const RulesToken &stopper = reading.read_token(static_cast<size_t>(r.stop));
    warn(found, stop_verdict(stopper, static_cast<size_t>(r.stop)),
         facts("rules.too_long", stopper.line, mends_stop(fix, stopper)));
    // Pairs past the tenth end the loop, as past_tenth_findings tells of them in one line.
    for (size_t k = 0; k < r.pairs() && r.pair_fate(k) != FATE_PAST_TENTH; k++) {
        if (r.pair_fate(k) != FATE_LOST)
            continue;
        const RulesToken &suffix = reading.read_token(2 * k), &launcher = reading.read_token(2 * k + 1);
        bool fixable = mends_lost(fix, reading, suffix) && mends_lost(fix, reading, launcher);
        warn(found, lost_verdict(suffix, launcher, k), facts("rules.lost", suffix.line, fixable));
    }
}

// load_rules never reads past the tenth pair: one line for them all.
static void past_tenth_findings(const RulesReading &reading, const TextFix &fix, Findings *found)
{
    // 21 tokens make ten pairs and a lone word, which is left to last_token_findings.
    if (reading.as_read.pairs() <= static_cast<size_t>(MAX_RULES))
        return;
    std::vector<const RulesToken *> first;
    // Only the kept tokens can be quoted, while the number told comes from the full count.
    // first[0] below needs a reading that kept more than twenty, as TOKENS_KEPT does.
    for (size_t j = TOKENS_READ; j < reading.read_kept(); j++)
        first.push_back(&reading.read_token(j));
    warn(found, past_tenth_verdict(first, reading.as_read.pairs() - MAX_RULES),
         facts("rules.past_tenth", first[0]->line, mends_past_tenth(fix, reading)));
}

static void last_token_findings(const RulesReading &reading, const TextFix &fix, Findings *found)
{
    if (!reading.as_read.lone())
        return;
    warn(found, last_token_verdict(reading.last, reading.as_read.last_fate()),
         facts("rules.lone_token", reading.last.line, mends_last(fix, reading)));
}

void rules_text_findings(const std::string &text, const RulesReading &reading, const TextFix &fix,
                         Findings *found)
{
    encoding_findings(text, reading, fix, found);
    too_few_findings(reading, found);
    word_findings(reading, fix, TOKEN_COMMENT_START, found);
    word_findings(reading, fix, TOKEN_SEPARATOR, found);
    stop_findings(reading, fix, found);
    past_tenth_findings(reading, fix, found);
    last_token_findings(reading, fix, found);
}
