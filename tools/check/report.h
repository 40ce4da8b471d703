// Everything the checker prints: the rules, the files, then the warnings
// of every part and last the notes, each in the order found. The rules
// are known before the walk and the file lines are printed as the walk
// finds them; only the findings wait for the end.
#pragma once

#include "findings.h"

#include <string>
#include <vector>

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
