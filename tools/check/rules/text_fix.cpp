#include "rules/rules_steps.h"

#include <cstring>

TextFix text_fix(const std::string &text, const RulesReading &reading, bool replaceable)
{
    TextFix fix;
    if (!replaceable)
        return fix;
    // Without a NUL or a UTF-16 mark after the UTF-8 ones, decoding only
    // drops those: the text's own reading is the one --fix mends.
    if (text_encoding(text) == TEXT_8BIT) {
        fix.writes = !reading.left_whole();
        return fix;
    }
    DecodedRules decoded = decode_rules_bytes(text);
    if (!decoded.not_sure.empty() || decoded.utf16.empty())
        return fix;
    fix.reencodes = true;
    fix.writes = !read_rules_text(decoded.text).left_whole();
    return fix;
}

bool mends_stop(const TextFix &fix, const RulesToken &stopper)
{
    return fix.writes &&
           (fix.reencodes || stopper.cut || stopper.written_size() <= static_cast<size_t>(LONGEST_TOKEN));
}

// What becomes of a token that --fix keeps, as tavro reads the fixed file.
static TokenFate fate_after_fix(const RulesReading &reading, const RulesToken &token)
{
    const TokenReading &after = reading.as_fixed;
    size_t f = static_cast<size_t>(token.fixed);
    if (after.lone() && f + 1 == after.count)
        return after.last_fate();
    return after.pair_fate(f / 2);
}

bool mends_lost(const TextFix &fix, const RulesReading &reading, const RulesToken &token)
{
    return fix.writes && (fix.reencodes || token.cut || fate_after_fix(reading, token) != FATE_LOST);
}

bool mends_past_tenth(const TextFix &fix, const RulesReading &reading)
{
    return fix.writes && (fix.reencodes || reading.as_fixed.pairs() <= static_cast<size_t>(MAX_RULES));
}

bool mends_last(const TextFix &fix, const RulesReading &reading)
{
    const RulesToken &last = reading.last;
    bool still_last = reading.as_fixed.lone() && !last.cut && reading.last_fixed.read == last.read;
    return fix.writes && (fix.reencodes || !still_last);
}

// The suffix that stands in token s's place once --fix is done, as long
// as s is still a suffix tavro reads there; else null. Its pair's index
// in *k.
static const std::string *suffix_after_fix(const RulesReading &reading, const RulesToken &s, size_t *k)
{
    if (s.cut || s.fixed % 2 != 0 || s.swapped)
        return nullptr;
    *k = static_cast<size_t>(s.fixed) / 2;
    return *k < reading.as_fixed.pairs_read() ? &s.text_after_fix() : nullptr;
}

static bool mends_rule(const RulesReading &reading, const RulesToken &s, const RuleVerdict &verdict)
{
    size_t k = 0;
    const std::string *after = suffix_after_fix(reading, s, &k);
    if (after == nullptr)
        return true;
    if (verdict.fault == RULE_SLASH)
        return after->find('/') == std::string::npos;
    if (verdict.fault == RULE_NEVER_WINS)
        return reading.as_fixed.rules[k].earlier < 0;
    return strpbrk(after->c_str(), "*?") == nullptr;
}

void mend_rules(const TextFix &fix, const RulesReading &reading, RulesText *text)
{
    size_t rules = reading.as_read.pairs_read();
    bool keeps = fix.writes && !fix.reencodes && reading.as_fixed.pairs_read() == rules;
    for (size_t i = 0; i < rules; i++) {
        const RulesToken &s = reading.read_token(2 * i);
        text->rule_line[i] = s.line;
        const RuleVerdict &verdict = reading.as_read.rules[i];
        if (verdict.fault != RULE_FINE)
            text->mended[i] = fix.writes && (fix.reencodes || mends_rule(reading, s, verdict));
        for (const RulesToken *t : {&s, &reading.read_token(2 * i + 1)})
            keeps = keeps && !t->cut && t->fixed == static_cast<long>(t->read) && !t->swapped && !t->star_dropped;
    }
    text->fix_keeps_rules = keeps;
}
