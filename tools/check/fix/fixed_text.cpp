#include "fix/fix_steps.h"

#include <algorithm>
#include <utility>

// The cuts never overlap a kept token, nor each other.
std::string fixed_text(const FixWork &work)
{
    std::vector<std::pair<size_t, size_t>> cuts;
    for (size_t c = 0; c + 1 < work.cuts.size(); c += 2)
        cuts.emplace_back(work.cuts[c], work.cuts[c + 1]);
    std::sort(cuts.begin(), cuts.end());
    std::string out;
    out.reserve(work.text.size());
    size_t at = 0, c = 0, t = 0;
    while (at < work.text.size()) {
        if (c < cuts.size() && cuts[c].first == at) {
            at = cuts[c++].second;
            continue;
        }
        while (t < work.tokens.size() && work.tokens[t].end <= at)
            t++;
        if (t < work.tokens.size() && work.tokens[t].start == at) {
            out += work.tokens[t].text;
            at = work.tokens[t].end;
            continue;
        }
        out += work.text[at++];
    }
    return out;
}
