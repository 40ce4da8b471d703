// tavro-check: what tavro will do with a card, worked out on a PC with
// the browser's own rules code. Nothing on the card is run or written.
#pragma once

#include "app/browser_texts.h"
#include "launch/launch_rules.h"

#include <cstdio>
#include <string>
#include <vector>

// Where the card is on the console.
const char *const CONSOLE_CARD = "/mnt/sd";

struct CheckOptions {
    std::string start;  // START as given: holds tavro.conf and Vera.ttf
    std::string tree;   // TREE as given: the folder walked (START by default)
    std::string mount;  // --sd MOUNT, or empty
};

// Everything the checker prints, in the order it prints it. Warnings are
// kept without their "warning: " prefix.
struct Report {
    std::vector<std::string> rule_lines;
    std::vector<std::string> file_lines;
    std::vector<std::string> start_warnings;  // Vera.ttf and tavro.conf
    std::vector<std::string> rule_warnings;
    std::vector<std::string> walk_warnings;   // files and folders
    // Per rule with a relative launcher: for each folder that uses it,
    // where the launcher would be and whether it is there.
    std::vector<std::string> relative_uses[MAX_RULES];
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
// open. If not, a warning saying what is wrong, ending in `consequence`
// ("; ..."), goes to warnings.
bool start_file_is_regular(const char *name, const char *consequence, std::vector<std::string> *warnings);
// Vera.ttf in the working directory (START), opened with the browser's
// own open_font.
void check_font(Report *report);
// tavro.conf in the working directory (START), into a zeroed table: read
// with load_rules, as tavro reads it, and a second time on its own for
// what load_rules skips.
void read_rules(LaunchRules *rules, Report *report);
// The problems of the second read: the token that stops reading, what is
// lost after it, pairs past the tenth and a last token without a partner.
void scan_rules_text(const std::string &text, std::vector<std::string> *warnings);
// Depth-first in the order tavro lists entries: a line per file with its
// command, and the problems of files and folders. `console_path` is
// tree_path as the console names it.
void walk_tree(const std::string &tree_path, const std::string &console_path,
               const LaunchRules *rules, Report *report);
// Rules that can never win and launchers that cannot start; after the
// walk, which records where relative launchers are used.
void check_rules(const LaunchRules *rules, const std::string &mount, Report *report);
// Whether the launcher runs the file itself, or names a path relative to
// the browsed folder.
bool runs_itself(const char *launcher);
bool is_relative(const char *launcher);
