// What the checker finds and prints: warnings and notes, the report's
// parts in the order they are printed, the exit status they make, and the
// records every line of the report is printed from, as text or as data.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// A warning is something tavro will do that the card's owner did not
// mean; a note is a fact or a limit of the check. Only warnings make the
// exit status 1.
enum Level { WARNING, NOTE };
// What a finding is about beyond its words, for the report as data
// (--json): each field empty or false where it does not apply.
struct FindingFacts {
    std::string kind;          // what was found, a stable word such as "rules.comment"
    std::string path;          // the entry it is about, relative to TREE as this PC spells it
    std::string console_path;  // that entry as the console names it
    int line = 0;              // the line of tavro.conf it is about, counted from 1
    bool fixable = false;      // tavro-check --fix mends it
};
struct Finding {
    Level level;
    std::string text;  // without its "warning: " or "note: " prefix
    FindingFacts facts;
};
using Findings = std::vector<Finding>;

void warn(Findings *findings, const std::string &text, const FindingFacts &facts = FindingFacts());
void note(Findings *findings, const std::string &text, const FindingFacts &facts = FindingFacts());

const int EXIT_CLEAN = 0;     // no warnings (notes do not count)
const int EXIT_WARNINGS = 1;
// START or an argument cannot be used, --fix could not write, or the
// report could not be.
const int EXIT_UNUSABLE = 2;

// A rule as the report lists it.
struct RuleLine {
    int rule;                      // counted from 1
    int line;                      // of tavro.conf, counted from 1; 0 where not known
    std::string suffix, launcher;  // as tavro reads them
    std::string text;              // "rule N: SUFFIX LAUNCHER", shown and cut
};

struct Report {
    std::vector<RuleLine> rule_lines;
    Findings card_findings;   // the file system TREE is on
    Findings start_findings;  // Vera.ttf and tavro.conf
    Findings rule_findings;
    Findings walk_findings;   // files and folders
    // The warnings printed; with any, the exit status is 1.
    int warning_count() const;
};

// The report's two forms, chosen once from the command line: the lines
// as a person reads them, or each line as a JSON object (JSON Lines).
enum ReportForm { FORM_PLAIN, FORM_JSON };

// Where the report goes: its form, and what it has printed, for the last
// line of the data.
struct ReportOut {
    int form = FORM_PLAIN;  // a ReportForm
    int warnings = 0, notes = 0, files = 0;
    std::string record;  // a JSON line being made, kept for its buffer
    std::vector<std::string> write_lines;  // the writer's, once printed
    // The command that runs --fix on the same places, for the plain
    // report's last line where --fix would mend a warning; empty for none.
    std::string fix_command;
};

// A file's line of the listing, as the walk finds it: its parts borrowed
// from the walk for the print, and the line they make. Paths join by
// plain concatenation, so the walk builds none of them.
struct FileLine {
    std::string_view folder;          // relative to TREE as this PC spells it: "" or ending in "/"
    std::string_view pc_name;         // the name as this PC spells it
    std::string_view console_folder;  // the folder's absolute path on the console, without a last "/"
    std::string_view name;            // the name as the console shows it, which tavro passes on
    int rule = 0;                     // the rule that takes it, counted from 1; 0 for none
    std::string_view command;         // what tavro runs, where a rule takes it
    std::string_view text;            // the line: "PATH: Exec: COMMAND NAME" or "PATH: no rule"
};

// Why the fix prints no diff.
enum Unchanged {
    UNCHANGED_CLEAN,       // nothing to fix
    UNCHANGED_NOT_SURE,    // only what is not sure to fix
    UNCHANGED_UNREADABLE,  // tavro.conf cannot be read
    UNCHANGED_TOO_LARGE,   // tavro.conf is too large to be a rules file
};
// A remedy applied, or a problem left as it is.
struct RemedyLine {
    bool fixed;
    int line;          // of tavro.conf, counted from 1; 0 for the whole file
    std::string text;  // without its "fixed: ", "would fix: " or "not fixed: "
    // A remedy of a --fix whose file was not written: "would fix: ".
    bool written = true;
};
// What became of the fixed file.
enum WriteResult {
    WRITE_WRITTEN,
    WRITE_NOT_NEEDED,   // nothing to write: the bytes stay, or tavro.conf cannot be read
    WRITE_REFUSED,      // not a file to replace, or it changed
    WRITE_FAILED,       // a step failed; the lines say what tavro.conf holds
    WRITE_WOULD_WRITE,  // --diff: --fix would write it
};
struct WriteLine {
    int result = WRITE_NOT_NEEDED;  // a WriteResult
    std::string path, console_path;  // tavro.conf, as a finding names its entry
    std::string backup;              // the backup's name, where one was made
    std::vector<std::string> lines;  // what the writer said, a line each
    // The fixed file's bytes, where written or to be written.
    const std::string *bytes = nullptr;
};
// The line before the check that follows a fix.
enum Section { SECTION_FIXED, SECTION_DIFF };

// Gives stdout a buffer large enough for the file lines; before anything
// is printed.
void begin_report();
// The rule lines, before the walk.
void print_rule_lines(ReportOut *out, const Report &report);
// One file's line, as the walk finds it.
void print_file_line(ReportOut *out, const FileLine &line);
// stdout flushed, the error kept where it fails, for print_end to tell.
void flush_report();
// The start of the plain report's last line where --fix would mend some
// of its warnings: "--fix mends N of the warnings above: COMMAND".
const char FIX_MENDS[] = "--fix mends ";
// The findings, after the walk; stdout flushed.
void print_findings(ReportOut *out, const Report &report);
// The fix, before the check that follows it: the diff (`diff -u`'s text,
// each line ending in a newline) or the line why there is none, each
// remedy, what became of the file, and the line that begins the check.
void print_diff(ReportOut *out, const std::string &diff);
void print_unchanged(ReportOut *out, int why, const std::string &text);
void print_remedy(ReportOut *out, const RemedyLine &remedy);
void print_write(ReportOut *out, const WriteLine &write);
void print_section(ReportOut *out, int section, const std::string &text);
// The last line of the data, with the exit status; none in the plain
// form. stdout flushed. Returns the status to exit with: `status`, or
// EXIT_UNUSABLE where stdout did not take all of the report (a full disk,
// a reader gone), said on stderr with the writer's lines after it.
int print_end(ReportOut *out, int status);

// The bytes as the characters of a JSON string, without its quotes, at
// the end of out. Valid UTF-8 stays as it is, but for '"', '\' and the
// controls U+0000 to U+001F and U+007F, escaped; each byte that is not
// part of valid UTF-8 is the lone surrogate U+DC80 + (byte - 0x80), which
// valid UTF-8 never holds. Two pieces escaped one after the other make
// the escape of the whole where the first ends in an ASCII byte (or is
// empty) or the second begins with one.
void append_json_chars(std::string *out, std::string_view bytes);
