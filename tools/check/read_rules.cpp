/*
 * Loads tavro.conf and gathers what is wrong with it as warnings, then lists the loaded rules for
 * the report. The file is read twice: by load_rules, whose printed complaints are captured, and
 * then as raw text for scan_rules_text. Nothing is loaded or listed when the file is not regular
 * or cannot be read.
 */
#include "check.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unistd.h>

static const char *const RULES_FILE = "tavro.conf";
static const char *const NONE_START = "; no file can start";

// load_rules's complaints are caught and shown as warnings, word for
// word.
static int load_caught(LaunchRules *rules, std::string *printed, int *error)
{
    StdoutCapture capture;
    if (!begin_capture(&capture)) {
        *error = errno;
        return -1;
    }
    // Cleared so that an old error is not taken for load_rules's, and saved before end_capture can
    // change it.
    errno = 0;
    int result = load_rules(RULES_FILE, rules);
    *error = errno;
    *printed = end_capture(&capture);
    return result;
}

static void add_printed_lines(const std::string &printed, std::vector<std::string> *warnings)
{
    size_t start = 0;
    // "a\nb" gives two warnings, "a" and "b": the last line needs no newline, and a closing
    // newline adds no empty line.
    while (start < printed.size()) {
        size_t end = printed.find('\n', start);
        if (end == std::string::npos)
            end = printed.size();
        warnings->push_back("tavro prints: " + shown(printed.substr(start, end - start)));
        start = end + 1;
    }
}

void read_rules(LaunchRules *rules, Report *report)
{
    std::vector<std::string> *warnings = &report->start_warnings;
    std::string name = RULES_FILE;
    if (!start_file_is_regular(RULES_FILE, NONE_START, warnings))
        return;
    std::string printed;
    int error = 0;
    int result = load_caught(rules, &printed, &error);
    // Added before the result is tested, so complaints printed by a failed load are kept too.
    add_printed_lines(printed, warnings);
    if (result < 0) {
        warnings->push_back(name + ": cannot be read (" + strerror(error) + ")" + NONE_START);
        return;
    }

    std::ifstream in(RULES_FILE, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    scan_rules_text(text, warnings);

    for (int i = 0; i < rules->count; i++)
        report->rule_lines.push_back("rule " + std::to_string(i + 1) + ": " + shown(rules->suffixes[i]) +
                                     " " + shown(rules->launchers[i]));
}
