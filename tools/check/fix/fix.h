// tavro.conf mended where the mending is sure (tavro-check --fix), and
// the change shown as a unified diff (--diff). Pure functions of the
// file's bytes: reading and writing the file are the caller's.
#pragma once

#include "launch/launch_rules.h"
#include "rules/rules.h"

#include <string>
#include <vector>

// A suffix to respell, decided by the walk of the card: rule `rule`,
// counted from 0, of the rules tavro reads from the fixed file, gets
// `suffix`, which differs from its suffix in ASCII case only.
struct CaseChange {
    int rule = 0;
    std::string suffix;
};

// A human line, and the line of the original it is about (0: the whole
// file).
struct FixLine {
    int line = 0;
    std::string text;
};

// The fixed file and what was said about it, one human line each, in the
// order of the lines they are about.
struct RulesFix {
    std::string fixed;                 // the bytes to write; the input's when nothing was sure
    std::vector<FixLine> changed;      // each remedy applied, by the original's line numbers
    std::vector<FixLine> not_fixed;    // each problem left as it is, and why
};

// The file's bytes as tavro should read them: a UTF-8 byte-order mark
// dropped, UTF-16 re-encoded as UTF-8. When that is not sure (UTF-16 of
// odd length or with an unpaired surrogate or a NUL, NUL bytes in 8-bit
// text), text is the input unchanged and not_sure says why.
struct DecodedRules {
    std::string text;
    bool utf16 = false;                // text was re-encoded from UTF-16
    std::vector<FixLine> changed;      // what decoding did
    std::string not_sure;              // "" when text can be mended further
};
DecodedRules decode_rules_bytes(const std::string &bytes);

// Every sure remedy applied to the file's bytes, every other byte kept:
// the encoding, '#' lines, '=' or ':' between a suffix and its launcher,
// a leading '*' on a suffix, a swapped pair, then the case changes. Run
// on its own result it changes nothing.
RulesFix fix_rules_text(const std::string &bytes, const std::vector<CaseChange> &case_changes);

// How unified_diff names the two sides and writes their lines.
struct DiffLabels {
    std::string old_name, new_name;
    bool shown_lines = false;  // each line's text as shown() writes it, its line end kept
};
// old and new as `diff -u` prints them, without timestamps; "" when they
// are the same. Lines keep their CR.
std::string unified_diff(const std::string &old_text, const std::string &new_text, const DiffLabels &labels);

// The fix of tavro.conf as a unified diff: a UTF-16 original is compared
// as its decoded text, and then every line is written as shown() writes
// names.
std::string rules_diff(const std::string &old_bytes, const std::string &new_bytes);

// The suffixes the walk shows to be in the wrong case, in the card's
// view: a rule that matches no name as written, where every name it
// would match but for case ends in one spelling, and no file that starts
// today ends so; and whose suffix no other rule's ends, or ends, but for
// case, where the names may be meant for that rule.
std::vector<CaseChange> sure_case_changes(const LaunchRules *rules, const RuleUses &uses);
