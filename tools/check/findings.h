// What the checker finds, apart from its rule and file lines: warnings
// and notes, each one line of the report.
#pragma once

#include <string>
#include <vector>

// A warning is something tavro will do that the card's owner did not
// mean; a note is a fact or a limit of the check. Only warnings make the
// exit status 1.
enum Level { WARNING, NOTE };
struct Finding {
    Level level;
    std::string text;  // without its "warning: " or "note: " prefix
};
using Findings = std::vector<Finding>;

void warn(Findings *findings, const std::string &text);
void note(Findings *findings, const std::string &text);
