#include "fix/fix_steps.h"

#include "launch/launch_rules.h"

// As load_rules reads: a pair at a time, ten at most, and no further than
// a token longer than it reads.
std::vector<size_t> read_pairs(const FixWork &work, long *stop)
{
    std::vector<size_t> pairs;
    *stop = -1;
    std::vector<size_t> pair;
    for (size_t t = 0; t < work.tokens.size() && pairs.size() < 2 * static_cast<size_t>(MAX_RULES); t++) {
        if (work.tokens[t].removed)
            continue;
        if (work.tokens[t].text.size() > static_cast<size_t>(LONGEST_TOKEN)) {
            *stop = static_cast<long>(t);
            break;
        }
        pair.push_back(t);
        if (pair.size() == 2) {
            pairs.insert(pairs.end(), pair.begin(), pair.end());
            pair.clear();
        }
    }
    return pairs;
}

size_t first_shifted_pair(const FixWork &work, const std::vector<size_t> &pairs)
{
    for (size_t k = 0; k + 1 < pairs.size(); k += 2)
        if (work.tokens[pairs[k]].last_on_line && !work.tokens[pairs[k + 1]].last_on_line)
            return k;
    return pairs.size();
}
