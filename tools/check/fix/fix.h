// tavro.conf mended where the mending is sure (tavro-check --fix), and
// the change shown as a unified diff (--diff). Pure functions of the
// file's bytes: reading and writing the file are the caller's.
#pragma once

#include "launch/launch_rules.h"
#include "rules/rules.h"
#include "rules/rules_reading.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A line --fix and --diff print, with the facts of the check's finding
// it answers: its kind and line, and fixable where the fix mended it.
struct FixNote {
    std::string text;
    FindingFacts facts;
};

// The fixed file and what was said about it, one human line each, in the
// order of the lines they are about.
struct RulesFix {
    std::string fixed;               // the bytes to write; the input's when nothing was sure
    std::vector<FixNote> changed;    // each remedy applied, by the original's line numbers
    std::vector<FixNote> not_fixed;  // each problem left as it is, and why
    // The lines past the first FIX_LINES_MOST of each, not kept.
    size_t more_changed = 0, more_not_fixed = 0;
    // A UTF-16 original as the fix decoded it, which its diff compares;
    // false and "" for any other.
    bool utf16 = false;
    std::string utf16_text;
};
// As the check tells at most that many problems of tavro.conf's text.
const size_t FIX_LINES_MOST = RULES_LINES_MOST;

// Every sure remedy applied to the file's bytes, every other byte kept:
// the encoding, '#' lines, '=' or ':' between a suffix and its launcher,
// a leading '*' on a suffix, a swapped pair, then the case changes, each
// a suffix to respell, decided by the walk of the card, counted in the
// rules tavro reads from the fixed file, then the launchers written as a
// PC sees the card, each given its place under /mnt/sd where the check
// found that sure (LauncherChange), counted in the same rules. Run on its
// own result it changes nothing. No remedy changes the launcher of a file
// among `names` that starts today (a launcher change is only for one the
// console does not have, which starts nothing), nor makes a rule never
// win or keep another from winning; nothing is cut or mended past the
// point where the words are paired one off. The lines say what the check
// says of each problem, and what was done or why not, at most
// `most_lines` of each kind (the rest counted).
RulesFix fix_rules_text(const std::string &bytes, const std::vector<CaseChange> &case_changes,
                        const NameEnds &names = NameEnds(), size_t most_lines = FIX_LINES_MOST,
                        const std::vector<LauncherChange> &launcher_changes = {});
// The rule that starts the console programs no rule takes ("gpe *", as
// the names spell their end), to add at the end of the fixed text, where
// that is sure; "" where not. `unstarted` are their names as the console
// shows them, the first of `count`: not sure where some were not kept.
std::string program_rule(const std::string &fixed, const std::vector<std::string> &unstarted, size_t count);
// The text with the line added at its end, in its own line ending.
std::string with_line(const std::string &text, const std::string &line);

// The ends fix_rules_text weighs the card's names by (NameEnds::ends).
std::vector<std::string> ends_to_weigh(const std::string &bytes);

// How unified_diff names the two sides and writes their lines.
struct DiffLabels {
    std::string old_name, new_name;
    bool shown_lines = false;  // each line's text as shown() writes it, a CR kept only before its LF
};
// old and new as `diff -u` prints them, without timestamps; "" when they
// are the same. Lines keep their CR.
std::string unified_diff(const std::string &old_text, const std::string &new_text, const DiffLabels &labels);
// The same diff handed to `put` a hunk at a time, as it is made, the
// names before the first: no whole diff is ever held.
using DiffOut = std::function<void(const std::string &part)>;
void write_unified_diff(std::string_view old_text, std::string_view new_text, const DiffLabels &labels,
                        const DiffOut &put);

// The fix of tavro.conf as a unified diff: a UTF-16 original is compared
// as its decoded text, and every line is written as shown() writes names,
// a CR kept only right before the LF.
std::string rules_diff(const std::string &old_bytes, const std::string &new_bytes);
// The same, a hunk at a time, with the original as the fix decoded it
// (RulesFix::utf16_text) where it is UTF-16, else null: one decoding.
void write_rules_diff(const std::string &old_bytes, const std::string &new_bytes, const std::string *utf16_text,
                      const DiffOut &put);
