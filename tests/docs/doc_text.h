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

// One roff input line as it reads: the font macros' arguments (.B, .BI,
// .RB ...) joined as roff joins them, escapes such as \- and \fB turned
// into what they print; other requests (.TP, .br ...) give "".
std::string roff_text(const std::string &line);

// The input lines of a man page's section, from after ".SH NAME" up to
// the next ".SH"; empty when there is no such section.
std::vector<std::string> man_section(const std::string &page, const std::string &name);

// What a program prints on stdout for these arguments.
std::string output_of(const std::vector<std::string> &argv);
