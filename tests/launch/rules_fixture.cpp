#include "rules_fixture.h"

#include <cstring>

RulesFixture::RulesFixture(const RulePairs &pairs)
{
    // The slots past count hold garbage: nothing may read them.
    memset(&table, 0x5A, sizeof table);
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
