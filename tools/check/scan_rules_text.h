// The problems of tavro.conf's second read: the token that stops
// reading, what is lost after it, pairs past the tenth, a last token
// without a partner, and what plainly is no rules file.
#pragma once

#include "findings.h"
#include "rules_reading.h"
#include "rules_text.h"

#include <string>

// A bounded number of them, fewer for what plainly is no rules file;
// what the text tells the checks of the rules.
RulesText scan_rules_text(const std::string &text, Findings *findings);
// Every one of them, in the order they are told.
void rules_text_findings(const std::string &text, const RulesReading &reading, Findings *found);
// The first token that shifts the pairs, of those the findings tell of,
// into text.
void find_shift(const RulesReading &reading, RulesText *text);
