// What the text of tavro.conf tells the checks of its rules, beyond the
// rules themselves: read_rules finds it, check_rules weighs each rule
// with it.
#pragma once

#include "launch/launch_rules.h"

struct RulesText {
    // False when the file is plainly no rules file, whose rules no one
    // wrote.
    bool rules_file = true;
    // tavro reads the words of a "#" line and a lone "=" or ":" as
    // suffixes and launchers, so the pairs from there on are not the ones
    // written: the first rule with such a token among or before its own,
    // and that token's line. MAX_RULES when there is none.
    int shifted_from = MAX_RULES;
    int shift_line = 0;
};
