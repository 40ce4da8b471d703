// The repository's documents as text for the tests that hold them to the
// programs: README.md as it is, the man pages' roff as the words a reader
// sees.
#pragma once

#include <string>
#include <vector>

// A file of the source tree, by its path from the top.
std::string source_file(const std::string &relative);

std::vector<std::string> lines_of(const std::string &text);
// Lines for a failure message, each on its own indented line.
std::string joined(const std::vector<std::string> &lines);

// s without its leading and trailing spaces.
std::string trim(const std::string &s);
// s split at each `by`, each part trimmed.
std::vector<std::string> split(const std::string &s, const std::string &by);

// The rows of the Markdown table whose header row is `header` (the table
// may be indented), trimmed: past the header and the |---| line, up to
// the first line that is no row. An error where no such table is found.
std::vector<std::string> table_rows(const std::string &text, const std::string &header, std::string *error);
// A row's cells, trimmed.
std::vector<std::string> cells_of(const std::string &row);
// 1 where the whole of s is a decimal number, which goes in *value.
int whole_number(const std::string &s, int *value);
// A table cell's slots, split at " / ": a row may stand for several
// keys or buttons, "Up / Down" pairing slot by slot with "0 / 4" and with
// "stick up / down", where a shorter slot takes the first one's leading
// words ("stick down").
std::vector<std::string> slots_of(const std::string &cell);

// One roff input line as it reads: the font macros' arguments (.B, .BI,
// .RB ...) joined as roff joins them, escapes such as \- and \fB turned
// into what they print; other requests (.TP, .br ...) give "".
std::string roff_text(const std::string &line);

// The input lines of a man page's section, from after ".SH NAME" up to
// the next ".SH"; empty when there is no such section.
std::vector<std::string> man_section(const std::string &page, const std::string &name);

// What a program prints on stdout for these arguments.
std::string output_of(const std::vector<std::string> &argv);
