// The steps of the rules room: the findings of tavro.conf's second
// reading, whether --fix mends each, and each check of a rule.
#pragma once

#include "report/report.h"
#include "rules/rules.h"
#include "rules/rules_reading.h"

#include <string>

// What --fix does with the text, for the check to say of each finding
// whether it mends it.
struct TextFix {
    bool writes = false;     // --fix writes the file anew; false when it leaves it whole
    bool reencodes = false;  // from UTF-16: tavro's reading of the bytes goes whole
};
TextFix text_fix(const std::string &text, const RulesReading &reading, bool replaceable);
// Whether --fix mends each kind of finding of the text's reading.
bool mends_stop(const TextFix &fix, const RulesToken &stopper);
bool mends_lost(const TextFix &fix, const RulesReading &reading, const RulesToken &token);
bool mends_past_tenth(const TextFix &fix, const RulesReading &reading);
bool mends_last(const TextFix &fix, const RulesReading &reading);
// What --fix does to the rules: text->mended and text->fix_keeps_rules.
void mend_rules(const TextFix &fix, const RulesReading &reading, RulesText *text);

// Every finding of the second reading, in the order they are told.
void rules_text_findings(const std::string &text, const RulesReading &reading, const TextFix &fix,
                         Findings *found);
// The first token that shifts the pairs, of those the findings tell of,
// into text.
void find_shift(const RulesReading &reading, RulesText *text);

// The facts of a finding on rule i.
inline FindingFacts rule_facts(const char *kind, int i, const RulesText &text, bool fixable = false)
{
    FindingFacts facts;
    facts.kind = kind;
    facts.line = text.rule_line[i];
    facts.fixable = fixable;
    return facts;
}
// A suffix with a "/", which never matches.
void warn_slash(const LaunchRules *rules, int i, const RulesText &text, Findings *findings);
// A suffix written as a glob.
void warn_glob(const LaunchRules *rules, int i, const RulesText &text, Findings *findings);
// A rule no file takes, or takes but for case.
void check_use(const LaunchRules *rules, int i, const RuleUse &use, const RulesText &text, bool case_mended,
               Findings *findings);
// An absolute launcher: on this machine, or on the card at MOUNT.
void check_absolute(const LaunchRules *rules, int i, const std::string &mount, const RulesText &text,
                    Findings *findings, LauncherChange *change);
// A relative launcher, in every folder that uses it.
void check_relative(const LaunchRules *rules, int i, const RuleUse &use, const RulesText &text, Findings *findings);
// A launcher written from the card's top without /mnt/sd ("/fceu/fceu.gpe"),
// in the card's view where the card has it: true with its warning and,
// into *change, what --fix does with it.
bool check_from_card_top(const LaunchRules *rules, int i, const std::string &mount, const RulesText &text,
                         Findings *findings, LauncherChange *change);
// A launcher written as a Windows path (a "\\" or a drive letter): true with
// its warning, and the line to write where the card's view finds it; the
// same into *change.
bool check_windows_path(const LaunchRules *rules, int i, const std::string &mount, const RulesText &text,
                        Findings *findings, LauncherChange *change);
