// tavro-check --fix and --diff: START's tavro.conf mended where the
// remedy is sure, the change shown as a diff, written so that no fault
// loses the old file (--fix), and the card checked with the result.
#pragma once

#include "fix_rules.h"
#include "launch/launch_rules.h"
#include "options.h"
#include "rule_uses.h"

#include <string>
#include <vector>

// Standing in START: the exit status, EXIT_CLEAN or EXIT_WARNINGS from
// the check with the fixed file, EXIT_UNUSABLE when the write (or, for
// --diff, the folder to check in) failed or was refused.
int fix_card(const CheckPlaces &places, int mode);

// The suffixes the walk shows to be in the wrong case, in the card's
// view: a rule that matches no name as written, where every name it
// would match but for case ends in one spelling, and no file that starts
// today ends so; and whose suffix no other rule's ends, or ends, but for
// case, where the names may be meant for that rule.
std::vector<CaseChange> sure_case_changes(const LaunchRules *rules, const RuleUses &uses);

// A folder of its own holding tavro.conf with the fixed bytes and a link
// to START's Vera.ttf: the check runs there as in START, with the same
// TREE, and nothing on the card is written.
struct PrivateStart {
    std::string dir;
    int start = -1;  // START, to go back to
};
// Made under $TMPDIR (or /tmp) and entered. False with why.
bool enter_private_start(const std::string &rules_bytes, PrivateStart *private_start, std::string *why);
// tavro.conf there rewritten. False with why.
bool rewrite_private_rules(const PrivateStart &private_start, const std::string &rules_bytes, std::string *why);
// Back in START, the folder removed.
void leave_private_start(PrivateStart *private_start);
