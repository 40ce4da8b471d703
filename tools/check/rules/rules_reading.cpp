#include "rules/rules_reading.h"
#include "rules/rules_space.h"

#include <algorithm>

// LONGEST_TOKEN as a size, to compare with lengths.
static const size_t LONGEST = static_cast<size_t>(LONGEST_TOKEN);
static const size_t TOKENS_READ = 2 * MAX_RULES;
static const size_t PAST_KEPT = 20;

RulesReading read_rules_text(const std::string &text)
{
    RulesReading r;
    int line = 1;
    size_t i = 0, start = 0;
    while (next_rules_token(text, &i, &line, &start)) {
        RulesToken token{text.substr(start, std::min(i - start, LONGEST + 1)), line, i - start};
        if (r.count < TOKENS_READ) {
            if (r.stop < 0 && token.size > LONGEST)
                r.stop = static_cast<long>(r.count);
            r.read.push_back(token);
        } else if (r.count < TOKENS_READ + PAST_KEPT) {
            r.past.push_back(token);
        }
        r.last = token;
        r.count++;
    }
    return r;
}

// load_rules reads a pair at a time and stops at the pair that holds the
// stopping token.
TokenFate RulesReading::pair_fate(size_t k) const
{
    if (k >= static_cast<size_t>(MAX_RULES))
        return FATE_PAST_TENTH;
    if (stop >= 0 && k >= static_cast<size_t>(stop) / 2)
        return FATE_LOST;
    return FATE_KEPT;
}

TokenFate RulesReading::last_fate() const
{
    if (count - 1 >= TOKENS_READ)
        return FATE_PAST_TENTH;
    return stop >= 0 ? FATE_LOST : FATE_NO_PARTNER;
}
