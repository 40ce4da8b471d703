// What the walk finds each rule used for, which the checks of the rules
// weigh: walk_tree makes the record, check_rules takes it.
#pragma once

#include "launch/launch_rules.h"

#include <string>
#include <vector>

// A folder that uses a relative launcher: whether the launcher is there,
// and the line that says where it would be and what it is.
struct RelativeUse {
    bool there;
    std::string text;
};

struct RuleUse {
    bool used = false;      // some file under TREE takes the rule
    std::string case_only;  // a file it would match but for case, as the report names it
    std::vector<RelativeUse> relative_uses;  // one a folder, for a relative launcher
};

struct RuleUses {
    RuleUse by_rule[MAX_RULES];
};
