// How the checker writes names, tokens, rules and lists into its lines,
// and how it folds case as FAT does: the text every other room writes with.
#pragma once

#include "launch/launch_rules.h"

#include <cstddef>
#include <string>
#include <vector>

// As the browser draws the bytes, with controls, format characters and
// separators escaped (\xNN, \u{XXXX}), and a backslash where it would
// read as the start of one or ends the text, so that a name can neither
// break a line nor pass for another; any other backslash as itself.
std::string shown(const std::string &bytes);
// shown(bytes), at the end of out.
void append_shown(std::string *out, const std::string &bytes);
// A token or a name for a message: shown, and past sixty characters cut
// after the last whole character or escape within them, followed by
// "... (N bytes)" with its whole length.
std::string shortened(const std::string &token);
// The same for a token of `size` bytes of which `start` holds the first.
std::string shortened(const std::string &start, size_t size);
// A token shortened, in double quotes, and two together as a pair is
// written.
std::string quoted(const std::string &token);
std::string quoted(const std::string &start, size_t size);
std::string quoted_pair(const std::string &first, const std::string &second);
// A name on a card may be long and real, as a game's full title is: it
// is cut as a token is, but only past this many characters.
const size_t NAME_MOST = 100;
// A name for a message: shown, and past NAME_MOST characters cut.
std::string shortened_name(const std::string &name);
// shortened_name(name), at the end of out.
void append_shortened_name(std::string *out, const std::string &name);
// A path for a message: shown, each name in it cut as shortened_name
// cuts it. So a folder's path ending in "/" and a name in it are
// shortened_path(folder) + shortened_name(name), which the walk writes
// once a folder and once a file.
std::string shortened_path(const std::string &path);
// The line tavro prints before it starts the file, without its newline,
// both parts shown, at the end of out.
void append_exec_line(std::string *out, const std::string &command, const std::string &name);
// Items for one line: at most ten, then "and N more", so that a line
// stays readable however many items there are.
const size_t ITEMS_PER_LINE = 10;
std::string listed(const std::vector<std::string> &items, const char *between = " ");
// The same when only the first ITEMS_PER_LINE of total items are kept.
std::string listed_first(const std::vector<std::string> &first, size_t total, const char *between = " ");
// `rule N "suffix launcher"`, N counted from 1.
std::string rule_name(const LaunchRules *rules, int i);
// cannot_be_looked_at(error), "cannot be looked at (reason)" for a stat
// that failed, comes with the start files' words (start_file_kind.h).

// The text with ASCII capitals in lower case, every other byte as it is.
std::string ascii_lower(const std::string &text);
// Whether text ends in lower_end, text case folded already, but for the
// case of ASCII letters. Inline: the walk asks it of every name for
// every rule.
inline bool ends_case_blind(const std::string &text, const std::string &lower_end)
{
    if (lower_end.size() > text.size())
        return false;
    size_t start = text.size() - lower_end.size();
    for (size_t i = 0; i < lower_end.size(); i++) {
        char c = text[start + i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != lower_end[i])
            return false;
    }
    return true;
}
