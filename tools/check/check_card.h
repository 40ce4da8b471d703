// The check itself, standing in START: the start files, the rules, the
// walk over TREE and the rules weighed against it, printed as one report.
#pragma once

#include "cli/cli.h"
#include "rules/rules.h"

#include <vector>

// How one pass of the check runs.
struct CheckPass {
    bool listing = true;  // the report printed; a quiet pass prints nothing
    // When set, it gets the suffixes the walk shows to be in the wrong
    // case (in the card's view only), for --fix.
    std::vector<CaseChange> *case_changes = nullptr;
    // When set, it gets the launchers written as a PC sees the card, each
    // with what --fix writes instead where that is sure.
    std::vector<LauncherChange> *launcher_changes = nullptr;
    // When set, the walk files every name in it by the ends it asks for,
    // for --fix to keep what starts today.
    NameEnds *names = nullptr;
    // When set, it gets what the walk found each rule used for, and the
    // programs no rule takes, for --fix.
    RuleUses *unstarted = nullptr;
};

// The report printed to `out`. The exit status: EXIT_WARNINGS with any
// warning, else EXIT_CLEAN.
int check_card(const CheckPlaces &places, ReportOut *out, const CheckPass &pass = CheckPass());
