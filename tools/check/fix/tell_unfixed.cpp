#include "fix/fix_steps.h"

#include "text/text.h"

namespace {

// The reading of the fixed file: what --fix leaves, or, where it leaves
// the whole file, the file as it is.
struct Fixed {
    const RulesReading &reading;
    bool whole;
    const TokenReading &tokens() const { return whole ? reading.as_read : reading.as_fixed; }
    // As the fixed file holds them: the marks go.
    RulesToken token(size_t i) const { return whole ? reading.read_token(i) : without_marks(*reading.fixed_token(i)); }
    RulesToken last() const { return whole ? reading.last : without_marks(reading.last_fixed); }
};

// The token that stops reading and the pairs it loses, the pairs past
// the tenth, a last token without a partner: as the check tells them.
void tell_reading(FixWork *work, const Fixed &f)
{
    const TokenReading &r = f.tokens();
    if (r.stop >= 0) {
        RulesToken stopper = f.token(static_cast<size_t>(r.stop));
        tell(work, false, "rules.too_long", stopper.line,
             stop_verdict(stopper, static_cast<size_t>(r.stop)) + left_as_it_is(*work, "what it should be is not sure"));
    }
    for (size_t k = 0; k < r.pairs() && r.pair_fate(k) != FATE_PAST_TENTH; k++)
        if (r.pair_fate(k) == FATE_LOST)
            tell(work, false, "rules.lost", f.token(2 * k).line,
                 lost_verdict(f.token(2 * k), f.token(2 * k + 1), k) +
                     left_as_it_is(*work, "the token that stops reading is"));
    if (r.pairs() > static_cast<size_t>(MAX_RULES)) {
        std::vector<RulesToken> past;
        for (size_t j = TOKENS_READ; j < std::min(r.count, TOKENS_KEPT); j++)
            past.push_back(f.token(j));
        std::vector<const RulesToken *> first;
        for (const RulesToken &token : past)
            first.push_back(&token);
        size_t extra = r.pairs() - MAX_RULES;
        tell(work, false, "rules.past_tenth", first[0]->line,
             past_tenth_verdict(first, extra) +
                 left_as_it_is(*work, "which ten pairs tavro should read is not sure", extra == 1 ? "it is" : "they are"));
    }
    if (r.lone()) {
        TokenFate fate = r.last_fate();
        const char *why = fate == FATE_LOST         ? "the token that stops reading is"
                          : fate == FATE_PAST_TENTH ? "which ten pairs tavro should read is not sure"
                                                    : "what its partner should be is not sure";
        tell(work, false, "rules.lone_token", f.last().line,
             last_token_verdict(f.last(), fate) + left_as_it_is(*work, why));
    }
}

// Why pair i of the fixed file is not mended: the words are not sure
// from before its end, or the mend would make a rule never win or change
// what starts today; "" for none of these.
std::string unmended(const FixWork &work, const Fixed &f, size_t i)
{
    if (f.whole)
        return "";
    std::string stop = stop_why(work, f.token(2 * i + 1));
    return stop.empty() ? f.token(2 * i).unmended : stop;
}

// Why the pair of rule i, whose suffix holds a "/", is not swapped back.
std::string not_swapped(const FixWork &work, const Fixed &f, size_t i)
{
    RulesToken launcher = f.token(2 * i + 1);
    if (!unmended(work, f, i).empty())
        return unmended(work, f, i);
    if (launcher.text.find('/') != std::string::npos)
        return "its launcher holds a \"/\" too, so which word is the suffix is not sure";
    if (launcher.text == "*")
        return "its launcher \"*\" may be the suffix of a rule that lacks its own launcher";
    return "a word of it would be taken for a comment, a separator, a byte-order mark or RTF where it lands";
}

// Each rule's suffix as the check judges it in the fixed file; none when
// that is plainly no rules file.
void tell_rules(FixWork *work, const Fixed &f)
{
    if (!not_rules_reason(f.reading, !f.whole).empty())
        return;
    RulesTable table = rules_of(f.reading, !f.whole);
    LaunchRules &rules = table.rules;
    for (int i = 0; i < rules.count; i++) {
        if (!f.whole)
            rules.suffixes[i] = const_cast<char *>(
                final_text(*work, f.reading.by_fixed[2 * static_cast<size_t>(i)]).c_str());
    }
    for (int i = 0; i < rules.count; i++) {
        size_t k = static_cast<size_t>(i);
        int line = f.token(2 * k).line;
        RuleVerdict verdict = judge_rule(&rules, i);
        if (verdict.fault == RULE_SLASH)
            tell(work, false, "rules.slash", line,
                 at_line(line) + slash_verdict(&rules, i) + left_as_it_is(*work, not_swapped(*work, f, k)));
        else if (verdict.fault == RULE_NEVER_WINS)
            tell(work, false, "rules.never_wins", line,
                 at_line(line) + never_wins_verdict(&rules, i, verdict) +
                     left_as_it_is(*work, "which one is meant is not sure"));
        else if (verdict.fault == RULE_GLOB)
            tell(work, false, "rules.glob", line,
                 at_line(line) + glob_verdict(&rules, i) +
                     left_as_it_is(*work, unmended(*work, f, k).empty() ? "what it should be is not sure"
                                                                        : unmended(*work, f, k)));
    }
}

}  // namespace

void tell_unfixed(FixWork *work)
{
    Fixed f{work->reading, !work->left_whole.empty()};
    tell_reading(work, f);
    tell_rules(work, f);
}
