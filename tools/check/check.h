// tavro-check: what tavro will do with a card, worked out on a PC with
// the browser's own rules code. Nothing on the card is run or written.
#pragma once

#include "app/browser_texts.h"
#include "launch/launch_rules.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

// Where the card is on the console.
const char *const CONSOLE_CARD = "/mnt/sd";

struct CheckOptions {
    std::string start;  // START as given: holds tavro.conf and Vera.ttf
    std::string tree;   // TREE as given: the folder walked (START by default)
    std::string mount;  // --sd MOUNT, or empty
};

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

// Everything the checker prints: the rules, the files, then the warnings
// of every part and last the notes, each in the order found.
struct Report {
    std::vector<std::string> rule_lines;
    std::vector<std::string> file_lines;
    Findings start_findings;  // Vera.ttf and tavro.conf
    Findings rule_findings;
    Findings walk_findings;   // files and folders
    // Per rule with a relative launcher: for each folder that uses it,
    // where the launcher would be and whether it is there.
    Findings relative_uses[MAX_RULES];
    // Per rule: whether some file under TREE takes it, and a file it
    // would match but for case.
    bool used[MAX_RULES] = {};
    std::string case_only[MAX_RULES];
    int warning_count() const;
};

// Bytes below 32, 127 and the backslash as \xNN, so a name cannot break
// a line nor pass for another.
std::string shown(const std::string &bytes);
// A token for a message: shown; one longer than 511 bytes by its start.
std::string shortened(const std::string &token);
// The line tavro prints before it starts the file, without its newline,
// both parts shown.
std::string exec_line(const std::string &command, const std::string &name);
// Items for one line: at most ten, then "and N more".
std::string listed(const std::vector<std::string> &items, const char *between = " ");
// `rule N "suffix launcher"`, N counted from 1.
std::string rule_name(const LaunchRules *rules, int i);

// The browser's own code prints its complaints to stdout: between
// begin_capture and end_capture they go to a temporary file instead, so
// that they cannot land in the middle of the listing. False, with errno,
// when stdout cannot be caught.
struct StdoutCapture {
    int saved;   // the real stdout
    FILE *file;  // what is printed meanwhile
};
bool begin_capture(StdoutCapture *capture);
// Puts stdout back and returns what was printed.
std::string end_capture(StdoutCapture *capture);

// Whether the start file `name` (in START) is a regular file, safe to
// open. If not, a warning saying what is wrong and what tavro does then
// goes to findings.
bool start_file_is_regular(const char *name, Findings *findings);
// Vera.ttf in the working directory (START), opened with the browser's
// own open_font.
void check_font(Report *report);
// tavro.conf in the working directory (START), into a zeroed table: read
// with load_rules, as tavro reads it, and a second time on its own for
// what load_rules skips.
void read_rules(LaunchRules *rules, Report *report);
// The problems of the second read: the token that stops reading, what is
// lost after it, pairs past the tenth and a last token without a partner.
void scan_rules_text(const std::string &text, Findings *findings);
// Depth-first in the order tavro lists entries: a line per file with its
// command, and the problems of files and folders. `console_path` is
// tree_path as the console names it; with `on_card` (--sd) names are
// matched as the console shows them and launchers looked up as FAT does.
void walk_tree(const std::string &tree_path, const std::string &console_path, bool on_card,
               const LaunchRules *rules, Report *report);

// The name as the console's FAT driver shows it: a name that fits the 8.3
// form with no lower-case letter, in lower case; any other name as it is.
std::string console_name(const std::string &name);
// Looks path up under the folder dirfd as FAT does, ignoring the case of
// ASCII letters. 0 with st filled, or an errno value; `found` gets the
// path with each part spelt as on the card.
int stat_case_blind(int dirfd, const std::string &path, struct stat *st, std::string *found);
// Rules that can never win and launchers that cannot start; after the
// walk, which records where relative launchers are used.
void check_rules(const LaunchRules *rules, const std::string &mount, Report *report);
// Whether the launcher runs the file itself, or names a path relative to
// the browsed folder.
bool runs_itself(const char *launcher);
bool is_relative(const char *launcher);
