// What the checker finds and prints: warnings and notes, the report's
// parts in the order they are printed, and the exit status they make.
#pragma once

#include <string>
#include <vector>

// A warning is something tavro will do that the card's owner did not
// mean; a note is a fact or a limit of the check. Only warnings make the
// exit status 1.
enum Level { WARNING, NOTE };
// What a finding is about beyond its words, for the report as data
// (--json): each field empty or false where it does not apply.
struct FindingFacts {
    std::string kind;          // what was found, a stable word such as "rules.comment"
    std::string path;          // the entry it is about, relative to TREE as this PC spells it
    std::string console_path;  // that entry as the console names it
    int line = 0;              // the line of tavro.conf it is about, counted from 1
    bool fixable = false;      // tavro-check --fix mends it
};
struct Finding {
    Level level;
    std::string text;  // without its "warning: " or "note: " prefix
    FindingFacts facts;
};
using Findings = std::vector<Finding>;

void warn(Findings *findings, const std::string &text, const FindingFacts &facts = FindingFacts());
void note(Findings *findings, const std::string &text, const FindingFacts &facts = FindingFacts());

const int EXIT_CLEAN = 0;     // no warnings (notes do not count)
const int EXIT_WARNINGS = 1;
const int EXIT_UNUSABLE = 2;  // START, or an argument, cannot be used

struct Report {
    std::vector<std::string> rule_lines;
    Findings card_findings;   // the file system TREE is on
    Findings start_findings;  // Vera.ttf and tavro.conf
    Findings rule_findings;
    Findings walk_findings;   // files and folders
    // The warnings printed; with any, the exit status is 1.
    int warning_count() const;
};

// Gives stdout a buffer large enough for the file lines; before anything
// is printed.
void begin_report();
// The rule lines, before the walk.
void print_rule_lines(const Report &report);
// One line of the listing (a rule or a file), with its newline.
void print_line(const std::string &line);
// The findings, after the walk; stdout flushed.
void print_findings(const Report &report);
