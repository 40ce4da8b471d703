/*
 * Reads tavro.conf twice: load_rules fills the table as tavro would, then scan_again takes the raw
 * bytes for what load_rules skips. What load_rules prints is captured, and it and the failures
 * become findings. The second reading comes last because it needs the count of rules loaded, and
 * its line numbers are then joined to the table's entries as RuleLines. Each early return gives a
 * default RulesText and adds no RuleLine.
 */
#include "start/start.h"

#include "app/browser_texts.h"
#include "start/capture_stdout.h"
#include "report/consequences.h"
#include "text/text.h"
#include "rules/rules.h"
#include "write/write.h"
#include "start_file_kind.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// load_rules's complaints are caught and shown as warnings, word for
// word.
static int load_caught(const std::string &name, LaunchRules *rules, std::string *printed, int *error)
{
    StdoutCapture capture;
    if (!begin_capture(&capture)) {
        *error = errno;
        return -1;
    }
    // Cleared so that a value left by earlier calls is not taken for load_rules's own; errno is
    // then saved before end_capture, which may change it.
    errno = 0;
    int result = load_rules(name.c_str(), rules);
    *error = errno;
    *printed = end_capture(&capture);
    // The console opens the same file as tavro.conf, and names it so.
    std::string as_read = "'" + name + "'", as_opened = std::string("'") + RULES_FILE + "'";
    // The search goes on past the text just put in: where `name` is already tavro.conf, both
    // strings are equal, and searching again from `at` would never end.
    for (size_t at = printed->find(as_read); at != std::string::npos;
         at = printed->find(as_read, at + as_opened.size()))
        printed->replace(at, as_read.size(), as_opened);
    return result;
}

static void add_printed_lines(const std::string &printed, const FindingFacts &facts, Findings *findings)
{
    size_t start = 0;
    // "a\nb\n" gives two warnings, not three: after the last newline `start` equals the size. A
    // last line without a newline is still reported.
    while (start < printed.size()) {
        size_t end = printed.find('\n', start);
        if (end == std::string::npos)
            end = printed.size();
        warn(findings, "tavro prints: " + shown(printed.substr(start, end - start)), facts);
        start = end + 1;
    }
}

// A file over the bound is no rules file, whose rules no one wrote:
// load_rules, which streams, has read what tavro reads of it; --fix
// leaves it as it is.
static RulesText too_large(const CheckPlaces &places, const std::string &name, int rules_read, Findings *findings)
{
    std::string read = rules_read == 0 ? "tavro reads no rule from it, so " + NO_FILE_STARTS
                                       : "tavro still reads the rules at its start, above";
    warn(findings, std::string(RULES_FILE) + ": " + too_large_verdict() + "; " + read +
                       ", and the check reads no further: write " + RULES_FILE +
                       " anew with your rules alone (a file this size on a card may be a damaged entry: run "
                       "fsck.vfat on the card)",
         start_file_facts(places, name, "rules.too_large"));
    RulesText told;
    told.rules_file = false;
    return told;
}

// --fix reads the file by the same name, and replaces it unless the
// writer refuses to.
static RulesText scan_again(const CheckPlaces &places, const std::string &name, int rules_read, Findings *findings)
{
    std::string text, why;
    if (read_rules_bytes(name, &text, &why)) {
        // `text` stops one byte past the bound, so its size tells that the file is too large, not
        // how large it is.
        if (over_read_limit(text))
            return too_large(places, name, rules_read, findings);
        // An empty refusal means the writer may replace the file; the scan is told so.
        RulesText told = scan_rules_text(text, replace_refusal(AT_FDCWD, name).empty(), findings);
        told.bytes = text;
        return told;
    }
    note(findings,
         std::string(RULES_FILE) + ": cannot be read a second time (" + why +
             "); pairs past the tenth and a lone last token are not looked for",
         start_file_facts(places, name, "start.rules_not_reread"));
    return RulesText();
}

RulesText read_rules(const CheckPlaces &places, LaunchRules *rules, std::vector<RuleLine> *rule_lines,
                     Findings *findings)
{
    std::string renamed;
    std::string name = rules_file_name(places, findings, &renamed);
    if (name.empty())
        name = renamed;
    // Must come before load_rules, which would block on opening a FIFO. An empty name has had its
    // warning from rules_file_name.
    if (name.empty() || !start_file_is_regular(places, name, START_RULES, findings))
        return RulesText();
    std::string printed;
    int error = 0;
    int result = load_caught(name, rules, &printed, &error);
    // Added before the result is looked at, so that complaints are kept when loading fails too.
    add_printed_lines(printed, start_file_facts(places, name, "start.rules_printed"), findings);
    if (result < 0) {
        warn(findings, std::string(RULES_FILE) + ": cannot be read: " + plain_error(error) + "; " + NO_FILE_STARTS,
             start_file_facts(places, name, "start.rules_unreadable"));
        return RulesText();
    }
    RulesText told = scan_again(places, name, rules->count, findings);
    // Rules are numbered from 1 in the findings, while the table and rule_line are indexed from 0.
    for (int i = 0; i < rules->count; i++)
        rule_lines->push_back({i + 1, told.rule_line[i], rules->suffixes[i], rules->launchers[i],
                               "rule " + std::to_string(i + 1) + ": " + shortened(rules->suffixes[i]) + " " +
                                   shortened(rules->launchers[i])});
    return told;
}
