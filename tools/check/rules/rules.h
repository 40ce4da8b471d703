// tavro.conf's rules judged: what its text tells beyond the rules (read
// a second time on its own), what the walk found each rule used for, what
// a launcher is, and the checks of every rule.
#pragma once

#include "launch/launch_rules.h"
#include "report/report.h"

#include <cstddef>
#include <string>
#include <sys/stat.h>
#include <vector>

struct RulesText {
    // False when the file is plainly no rules file, whose rules no one
    // wrote.
    bool rules_file = true;
    // tavro reads the words of a "#" line and a lone "=" or ":" as
    // suffixes and launchers, so the pairs from there on are not the ones
    // written: the first rule with such a token among or before its own,
    // and that token's line. MAX_RULES when there is none.
    int shifted_from = MAX_RULES;
    int shift_line = 0;
    // Each rule's line, that of its suffix; 0 when not known.
    int rule_line[MAX_RULES] = {};
    // Whether --fix mends what the check says of the rule's suffix: its
    // "/", the rule that shadows it, its "*" or "?".
    bool mended[MAX_RULES] = {};
    // Whether --fix leaves every rule as it is, so that the case remedy,
    // which a walk with the fixed rules decides, is the one this walk
    // finds.
    bool fix_keeps_rules = false;
    // Whether tavro-check --fix reads the file as this check did, and the
    // writer would replace it.
    bool fix_reads = false, replaceable = false;
    // The bytes read, where --fix reads them as this check did.
    std::string bytes;
};

// "*": the file is run as a program.
bool runs_itself(const char *launcher);
// A path that tavro looks up in the browsed folder.
bool is_relative(const char *launcher);
// An absolute path under the console's card.
bool on_console_card(const std::string &launcher);
// Whether any of the execute permission bits is set.
bool may_execute(const struct stat &st);
// "" for a file that can be run, else what it is instead. On the
// console's FAT card every file may run, whatever this machine's copy of
// it says.
std::string executable_problem(const struct stat &st, bool on_fat_card);
// What keeps a launcher looked up with this result (the error of its
// stat, or 0 and what it found) from starting: LAUNCHER_MISSING, why it
// could not be looked at, or executable_problem; "" when it can be run.
const std::string LAUNCHER_MISSING = "is missing";
std::string launcher_problem(int error, const struct stat &st, bool on_fat_card);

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
    bool lowered;     // a case hint on names the console shows in lower case
    std::string end;  // else the end of the names that the suffix matches but for case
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
    // The console programs no rule takes, not even but for case: their
    // names as the console shows them, the first UNSTARTED_KEPT, and how
    // many there are.
    std::vector<std::string> unstarted;
    size_t unstarted_count = 0;
};
const size_t UNSTARTED_KEPT = 64;

// The problems of tavro.conf's second reading, a bounded number of them
// (fewer for what plainly is no rules file): the encoding, comment lines
// and separators, the token that stops reading, what is lost after it,
// pairs past the tenth, a last token without a partner. `replaceable`
// says whether tavro-check --fix, which reads the same text, would
// replace the file at all; each finding says whether it mends it. Returns
// what the text tells the checks of the rules.
RulesText scan_rules_text(const std::string &text, bool replaceable, Findings *findings);

// Every rule, weighed with what the walk found it used for and with what
// the text of tavro.conf tells: rules that can never win, rules no file
// takes, launchers that cannot start; none when it is plainly no rules
// file. The launchers written as a PC sees the card go to `launchers`
// where it is given (LauncherChange).
struct LauncherChange;
void check_rules(const LaunchRules *rules, const RuleUses &uses, const std::string &mount, const RulesText &text,
                 Findings *findings, std::vector<LauncherChange> *launchers = nullptr);

// The suffixes the walk shows to be in the wrong case, in the card's
// view: a rule that matches no name as written, where every name it
// would match but for case ends in one spelling, and no file that starts
// today ends so; and whose suffix no other rule's ends, or ends, but for
// case, where the names may be meant for that rule.
struct CaseChange {
    int rule = 0;        // counted from 0
    std::string suffix;  // differs from the rule's suffix in ASCII case only
};
std::vector<CaseChange> sure_case_changes(const LaunchRules *rules, const RuleUses &uses);

// A launcher written as a PC sees the card, from its top without /mnt/sd
// or as a Windows path, which starts nothing on the console: no such
// path is there. Where the card has it once, and the path cannot be one
// of the console's own (under a folder its firmware has), --fix writes
// its place under /mnt/sd instead; changing it cannot stop a file that
// starts today.
struct LauncherChange {
    int rule = 0;          // counted from 0
    std::string launcher;  // as tavro reads it
    std::string to;        // the launcher to write; "" where that is not sure
    std::string found;     // where `to` is set: its place on the card, as the card spells it
    std::string why;       // where `to` is "": why not
    const char *kind = "";  // the check's finding on it
};

// The names tavro lists, for --fix to keep what starts today. The walk
// files each under the longest of `ends` that ends it (the suffixes tavro
// reads today and every word --fix may make one of): every end that ends
// a name ends that one too, so a rule table whose suffixes are all among
// `ends` gives each name the rule it gives the first filed with it. One
// entry an end, whatever the card holds.
struct NameEnds {
    std::vector<std::string> ends;
    struct Filed {
        std::string name;  // as the console shows it: what the rules match
        std::string path;  // as the report names the file
        size_t count = 0;  // the names filed under this end
    };
    std::vector<Filed> filed;  // by end; count 0 where none
};
