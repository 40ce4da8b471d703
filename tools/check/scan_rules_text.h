// The problems of tavro.conf's second read: the token that stops
// reading, what is lost after it, pairs past the tenth, a last token
// without a partner, and what plainly is no rules file.
#pragma once

#include "findings.h"
#include "rules_reading.h"

#include <string>

// A bounded number of them, fewer for what plainly is no rules file.
// False for such a file, whose rules no one wrote.
bool scan_rules_text(const std::string &text, Findings *findings);
// Every one of them, in the order they are told.
void rules_text_findings(const std::string &text, const RulesReading &reading, Findings *found);
