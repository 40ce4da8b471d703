// Everything the checker prints: the rules, the files, then the warnings
// of every part and last the notes, each in the order found.
#pragma once

#include "findings.h"

#include <string>
#include <vector>

struct Report {
    std::vector<std::string> rule_lines;
    std::vector<std::string> file_lines;
    Findings start_findings;  // Vera.ttf and tavro.conf
    Findings rule_findings;
    Findings walk_findings;   // files and folders
    // The warnings printed; with any, the exit status is 1.
    int warning_count() const;
};

// To stdout, flushed.
void print_report(const Report &report);
