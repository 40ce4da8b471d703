#include "rules_fixture.h"

RulesFixture::RulesFixture(const RulePairs &pairs)
{
    // Reserved up front so that the pointers taken below stay valid.
    tokens.reserve(2 * pairs.size());
    table.count = static_cast<int>(pairs.size());
    for (size_t i = 0; i < pairs.size(); i++) {
        tokens.push_back(pairs[i].first);
        table.suffixes[i] = tokens.back().data();
        tokens.push_back(pairs[i].second);
        table.launchers[i] = tokens.back().data();
    }
}
