// The rules themselves: rules that can never win, rules no file takes,
// and launchers that cannot start.
#pragma once

#include "findings.h"
#include "launch/launch_rules.h"
#include "rule_uses.h"
#include "rules_text.h"

#include <string>

// Every rule, weighed with what the walk found it used for and with what
// the text of tavro.conf tells; none when it is plainly no rules file.
void check_rules(const LaunchRules *rules, const RuleUses &uses, const std::string &mount, const RulesText &text,
                 Findings *findings);
// A suffix with a "/", which never matches: true when warned of.
bool check_slash(const LaunchRules *rules, int i, const RulesText &text, Findings *findings);
// A suffix written as a glob, and a rule no file takes.
void check_use(const LaunchRules *rules, int i, const RuleUse &use, Findings *findings);
// An absolute launcher: on this machine, or on the card at MOUNT.
void check_absolute(const LaunchRules *rules, int i, const std::string &mount, Findings *findings);
// A relative launcher, in every folder that uses it.
void check_relative(const LaunchRules *rules, int i, const RuleUse &use, Findings *findings);
