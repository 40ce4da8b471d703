#include "fix_card.h"

#include "app/browser_texts.h"
#include "check_card.h"
#include "private_start.h"
#include "fix/fix.h"
#include "report/report.h"
#include "write/write.h"
#include "start/start.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

// The lines that begin the report of the check that follows.
static const char FIXED_REPORT[] = "The card as it is now:";
static const char DIFF_REPORT[] = "Nothing written (--diff). The card as --fix would leave it:";

// What the fix does, before anything is written: the diff, then each
// remedy and each problem left as it is.
static void print_fix(const std::string &old_bytes, const RulesFix &fix)
{
    if (fix.fixed != old_bytes) {
        std::string diff = rules_diff(old_bytes, fix.fixed);
        fwrite(diff.data(), 1, diff.size(), stdout);
    } else if (fix.not_fixed.empty()) {
        print_line(std::string("Nothing to fix in ") + RULES_FILE + ".");
    } else {
        print_line(std::string("Nothing in ") + RULES_FILE + " is sure to fix.");
    }
    for (const FixNote &note : fix.changed)
        print_line("fixed: " + note.text);
    for (const FixNote &note : fix.not_fixed)
        print_line("not fixed: " + note.text);
}

// tavro.conf, spelt `name`, replaced through the writer, its lines
// printed: the ReplaceResult. Where nothing changes and no cut-off run
// left anything, the writer is not called.
static int write_fix(const std::string &name, const std::string &old_bytes, const std::string &new_bytes)
{
    int folder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        perror(("tavro-check: cannot open START to write " + std::string(RULES_FILE)).c_str());
        return REPLACE_FAILED;
    }
    int result = REPLACE_NOT_NEEDED;
    if (new_bytes != old_bytes || !leftover_temporaries(folder).empty()) {
        // The diff is on the screen before the first byte is written.
        fflush(stdout);
        RulesReplacement replacement;
        result = replace_rules_file(folder, name, old_bytes, new_bytes, &replacement);
        for (const std::string &line : replacement.lines)
            print_line(line);
    }
    close(folder);
    return result;
}

static int cannot_check(const std::string &why)
{
    fflush(stdout);
    fprintf(stderr, "tavro-check: %s\n", why.c_str());
    return EXIT_UNUSABLE;
}

int fix_card(const CheckPlaces &places, int mode)
{
    bool console_view = !places.mount.empty();
    // By the name the check reads it by: in the console's view, one spelt
    // otherwise but for case. What the check says of the name it says
    // itself.
    Findings told;
    std::string name = rules_file_name(console_view, &told);
    std::string old_bytes, why = strerror(ENOENT);
    if (name.empty() || !read_regular_file(name, &old_bytes, &why)) {
        print_line(std::string(RULES_FILE) + " cannot be read (" + why + "); nothing to fix.");
        print_line(mode == MODE_DIFF ? DIFF_REPORT : FIXED_REPORT);
        return check_card(places);
    }
    RulesFix fix = fix_rules_text(old_bytes, {});
    // The case of a suffix is judged by a walk with the fixed file's rules,
    // whose numbers the case changes use; --diff checks there at the end.
    PrivateStart private_start;
    // A reader that stops early (| head) must not kill the run before it
    // removes that folder: the lines are then dropped instead.
    signal(SIGPIPE, SIG_IGN);
    if ((console_view || mode == MODE_DIFF) && !enter_private_start(name, fix.fixed, &private_start, &why))
        return cannot_check(why);
    if (console_view) {
        std::vector<CaseChange> changes;
        CheckPass quiet;
        quiet.listing = false;
        quiet.case_changes = &changes;
        check_card(places, quiet);
        if (!changes.empty())
            fix = fix_rules_text(old_bytes, changes);
        if (!changes.empty() && !rewrite_private_rules(private_start, fix.fixed, &why)) {
            leave_private_start(&private_start);
            return cannot_check(why);
        }
    }
    print_fix(old_bytes, fix);
    if (mode == MODE_DIFF) {
        print_line(DIFF_REPORT);
        int status = check_card(places);
        leave_private_start(&private_start);
        return status;
    }
    leave_private_start(&private_start);
    int result = write_fix(name, old_bytes, fix.fixed);
    if (result == REPLACE_REFUSED || result == REPLACE_FAILED) {
        fflush(stdout);
        return EXIT_UNUSABLE;
    }
    print_line(FIXED_REPORT);
    return check_card(places);
}
