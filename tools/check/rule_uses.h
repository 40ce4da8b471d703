// What the walk finds each rule used for, which the checks of the rules
// weigh: walk_tree makes the record, check_rules takes it.
#pragma once

#include "launch/launch_rules.h"

#include <cstddef>
#include <string>
#include <vector>

// A folder that uses a relative launcher: whether the launcher is there,
// and the line that says where it would be and what it is.
struct RelativeUse {
    bool there;
    std::string text;
};

// A walk finding whose end waits for the whole walk, by its index in the
// walk's findings.
struct PendingLine {
    size_t finding;
    bool lowered;  // a case hint on names the console shows in lower case
};

// An end of names that a suffix matches but for case, as the names spell
// it, and whether a file that starts today ends so.
struct CaseSpelling {
    std::string end;
    bool starts_today = false;
};
// The spellings a rule keeps: one is all the case remedy can use, the
// second says there are more.
const size_t CASE_SPELLINGS_KEPT = 2;

struct RuleUse {
    bool used = false;             // some file under TREE takes the rule, or would as this PC spells it
    bool used_on_console = false;  // some file takes it as the console shows its name
    // The first file it would match but for case, as the report names it;
    // and the first of those whose name the console shows in lower case,
    // where this machine's view is taken.
    std::string case_only;
    std::string case_only_lowered;
    std::string case_only_console;  // that name as the console shows it
    std::vector<RelativeUse> relative_uses;  // one a folder, for a relative launcher
    // Folders' lines of files it takes but for case, kept only while the
    // rule's own warning does not tell them.
    std::vector<PendingLine> case_lines;
    // Folders' lines of files it matches only as this PC spells them, which
    // end in advice that depends on whether it takes files on the console.
    std::vector<size_t> pc_only_lines;
    // In the card's view, for --fix: whether a name ends in the suffix as
    // written, and the other spellings of that end, the first
    // CASE_SPELLINGS_KEPT (more_spellings when there were more).
    bool ends_as_written = false;
    std::vector<CaseSpelling> case_spellings;
    bool more_spellings = false;
};

struct RuleUses {
    RuleUse by_rule[MAX_RULES];
};
