// The steps of the rules room: the findings of tavro.conf's second
// reading, and each check of a rule.
#pragma once

#include "report/report.h"
#include "rules/rules.h"
#include "rules/rules_reading.h"

#include <string>

// Every finding of the second reading, in the order they are told.
void rules_text_findings(const std::string &text, const RulesReading &reading, Findings *found);
// The first token that shifts the pairs, of those the findings tell of,
// into text.
void find_shift(const RulesReading &reading, RulesText *text);

// A suffix with a "/", which never matches: true when warned of.
bool check_slash(const LaunchRules *rules, int i, const RulesText &text, Findings *findings);
// A suffix written as a glob, and a rule no file takes.
void check_use(const LaunchRules *rules, int i, const RuleUse &use, Findings *findings);
// An absolute launcher: on this machine, or on the card at MOUNT.
void check_absolute(const LaunchRules *rules, int i, const std::string &mount, Findings *findings);
// A relative launcher, in every folder that uses it.
void check_relative(const LaunchRules *rules, int i, const RuleUse &use, Findings *findings);
