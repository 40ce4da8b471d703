// A LaunchRules table built in memory, for tests that are not about
// reading tavro.conf.
#pragma once

#include "launch/launch_rules.h"

#include <string>
#include <utility>
#include <vector>

using RulePairs = std::vector<std::pair<std::string, std::string>>;

// Owns the token buffers that `table` points into.
struct RulesFixture {
    std::vector<std::string> tokens;
    LaunchRules table;
    explicit RulesFixture(const RulePairs &pairs);
    RulesFixture(const RulesFixture &) = delete;
    RulesFixture &operator=(const RulesFixture &) = delete;
};
