#include "fix_card.h"

#include "app/browser_texts.h"
#include "check_card.h"
#include "private_start.h"
#include "fix/fix.h"
#include "report/report.h"
#include "write/write.h"
#include "start/start.h"
#include "start_file_kind.h"
#include "card/card.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// The lines that begin the report of the check that follows.
static const char FIXED_REPORT[] = "The card as it is now:";
static const char DIFF_REPORT[] = "Nothing written (--diff). The card as --fix would leave it:";

// What the fix does, before anything is written: the diff.
static void print_fix_diff(ReportOut *out, const std::string &old_bytes, const RulesFix &fix)
{
    if (fix.fixed != old_bytes)
        write_rules_diff(old_bytes, fix.fixed, fix.utf16 ? &fix.utf16_text : nullptr,
                         [&](const std::string &part) { print_diff(out, part); });
    else if (fix.not_fixed.empty())
        print_unchanged(out, UNCHANGED_CLEAN, std::string("Nothing to fix in ") + RULES_FILE + ".");
    else
        print_unchanged(out, UNCHANGED_NOT_SURE, std::string("Nothing in ") + RULES_FILE + " is sure to fix.");
}

// Each remedy and each problem left as it is; the remedies as made only
// where `written` (--fix wrote the file, or --diff shows what it would).
static void print_remedies(ReportOut *out, const RulesFix &fix, bool written)
{
    const std::string file = std::string(RULES_FILE) + ": ";
    for (const FixNote &note : fix.changed)
        print_remedy(out, {true, note.facts.line, note.text, written});
    if (fix.more_changed > 0)
        print_remedy(out, {true, 0, file + "and " + std::to_string(fix.more_changed) + " more remedies", written});
    for (const FixNote &note : fix.not_fixed)
        print_remedy(out, {false, note.facts.line, note.text});
    if (fix.more_not_fixed > 0)
        print_remedy(out, {false, 0, file + "and " + std::to_string(fix.more_not_fixed) + " more problems"});
}

// A check that prints nothing: the names filed by their ends where asked,
// the case changes the walk finds sure where asked, the launchers written
// as a PC sees the card where asked.
static void quiet_check(const CheckPlaces &places, ReportOut *out, NameEnds *names, std::vector<CaseChange> *changes,
                        RuleUses *uses, std::vector<LauncherChange> *launchers = nullptr)
{
    CheckPass quiet;
    quiet.listing = false;
    quiet.names = names;
    quiet.case_changes = changes;
    quiet.unstarted = uses;
    quiet.launcher_changes = launchers;
    check_card(places, out, quiet);
}

// The rule that starts the programs no rule takes, added to the fixed
// file where that is sure.
static bool add_program_rule(const RuleUses &uses, RulesFix *fix)
{
    std::string rule = program_rule(fix->fixed, uses.unstarted, uses.unstarted_count);
    if (rule.empty())
        return false;
    fix->fixed = with_line(fix->fixed, rule);
    FixNote note;
    size_t n = uses.unstarted_count;
    note.text = std::string(RULES_FILE) + ": " + std::to_string(n) + (n == 1 ? " program gets" : " programs get") +
                " no rule, so pressing " + (n == 1 ? "it" : "one") + " on the console does nothing: added the line \"" +
                rule + "\", which starts " + (n == 1 ? "it" : "them");
    note.facts.kind = "walk.program_without_rule";
    note.facts.fixable = true;
    fix->changed.push_back(note);
    return true;
}

// The record of what becomes of tavro.conf, spelt `name`, naming it as
// findings do.
static WriteLine write_line(const CheckPlaces &places, const std::string &name, int result)
{
    WriteLine write;
    FindingFacts file = start_file_facts(places, name, "");
    write.result = result;
    write.path = file.path;
    write.console_path = file.console_path;
    return write;
}

// tavro.conf, spelt `name`, replaced through the writer: what became of
// it, with the writer's lines. Where nothing changes and no cut-off run
// left anything, the writer is not called.
static void write_fix(const std::string &name, const std::string &old_bytes, const std::string &new_bytes,
                      WriteLine *write)
{
    int folder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        perror(("tavro-check: cannot open START to write " + std::string(RULES_FILE)).c_str());
        write->result = WRITE_FAILED;
        return;
    }
    if (new_bytes != old_bytes || !leftover_temporaries(folder).empty()) {
        // The diff is on the screen before the first byte is written.
        flush_report();
        RulesReplacement replacement;
        int result = replace_rules_file(folder, name, old_bytes, new_bytes, &replacement);
        write->result = result == REPLACE_WRITTEN      ? WRITE_WRITTEN
                        : result == REPLACE_NOT_NEEDED ? WRITE_NOT_NEEDED
                        : result == REPLACE_REFUSED    ? WRITE_REFUSED
                                                       : WRITE_FAILED;
        write->backup = replacement.backup;
        write->lines = replacement.lines;
        if (write->result == WRITE_WRITTEN)
            write->bytes = &new_bytes;
    }
    close(folder);
}

static int cannot_check(const std::string &why)
{
    flush_report();
    fprintf(stderr, "tavro-check: %s\n", why.c_str());
    return EXIT_UNUSABLE;
}

int fix_card(const CheckPlaces &places, int mode, ReportOut *out)
{
    // A reader that stops early (| head) must not kill the run before it
    // removes its private START or while it writes: the lines are then
    // dropped instead, and the exit status says so (print_end).
    signal(SIGPIPE, SIG_IGN);
    bool console_view = !places.mount.empty();
    int section = mode == MODE_DIFF ? SECTION_DIFF : SECTION_FIXED;
    const char *heading = mode == MODE_DIFF ? DIFF_REPORT : FIXED_REPORT;
    // By the name the check reads it by: in the console's view, one spelt
    // otherwise but for case. What the check says of the name it says
    // itself.
    Findings told;
    std::string name = rules_file_name(places, &told);
    std::string old_bytes, why = plain_error(ENOENT);
    bool readable = !name.empty() && read_rules_bytes(name, &old_bytes, &why);
    if (!readable || over_read_limit(old_bytes)) {
        if (readable)
            print_unchanged(out, UNCHANGED_TOO_LARGE,
                            std::string(RULES_FILE) + " " + too_large_verdict() + "; nothing to fix.");
        else
            print_unchanged(out, UNCHANGED_UNREADABLE,
                            std::string(RULES_FILE) + " cannot be read: " + why + "; nothing to fix.");
        print_write(out, write_line(places, readable ? name : RULES_FILE, WRITE_NOT_NEEDED));
        print_section(out, section, heading);
        return check_card(places, out);
    }
    // What starts today: every name the walk finds, filed by the ends the
    // fix weighs them by, so that no remedy changes its launcher.
    NameEnds names;
    names.ends = ends_to_weigh(old_bytes);
    // The case of a suffix is judged by a walk with the fixed file's rules,
    // whose numbers the case changes use; --diff checks there at the end.
    PrivateStart private_start;
    RulesFix fix;
    if (console_view) {
        // One walk files the names and weighs the case, with the rules of
        // the fix that does not know them yet; a second weighs the case
        // again only where knowing them changes the fix.
        RulesFix unweighed = fix_rules_text(old_bytes, {});
        if (!enter_private_start(name, unweighed.fixed, &private_start, &why))
            return cannot_check(why);
        std::vector<CaseChange> changes;
        std::vector<LauncherChange> launchers;
        RuleUses uses;
        quiet_check(places, out, &names, &changes, &uses, &launchers);
        fix = fix_rules_text(old_bytes, {}, names);
        bool rewritten = true;
        if (fix.fixed != unweighed.fixed) {
            rewritten = rewrite_private_rules(private_start, fix.fixed, &why);
            if (rewritten)
                quiet_check(places, out, nullptr, &changes, &uses, &launchers);
        }
        // Both counted in the rules of the file in the private START.
        if (rewritten && (!changes.empty() || !launchers.empty())) {
            fix = fix_rules_text(old_bytes, changes, names, FIX_LINES_MOST, launchers);
            rewritten = rewrite_private_rules(private_start, fix.fixed, &why);
            if (rewritten)
                quiet_check(places, out, nullptr, nullptr, &uses);
        }
        if (rewritten && add_program_rule(uses, &fix))
            rewritten = rewrite_private_rules(private_start, fix.fixed, &why);
        if (!rewritten) {
            leave_private_start(&private_start);
            return cannot_check(why);
        }
    } else {
        // One walk files the names and finds the programs no rule takes.
        // The launchers are counted in the rules of the file as it is: the
        // fix leaves any that is not where the check saw it (none is sure
        // to change without the card's view).
        RuleUses uses;
        std::vector<LauncherChange> launchers;
        quiet_check(places, out, names.ends.empty() ? nullptr : &names, nullptr, &uses, &launchers);
        fix = fix_rules_text(old_bytes, {}, names, FIX_LINES_MOST, launchers);
        add_program_rule(uses, &fix);
        if (mode == MODE_DIFF && !enter_private_start(name, fix.fixed, &private_start, &why))
            return cannot_check(why);
    }
    print_fix_diff(out, old_bytes, fix);
    if (mode == MODE_DIFF) {
        print_remedies(out, fix, true);
        bool changes = fix.fixed != old_bytes;
        WriteLine write = write_line(places, name, changes ? WRITE_WOULD_WRITE : WRITE_NOT_NEEDED);
        if (changes)
            write.bytes = &fix.fixed;
        print_write(out, write);
        print_section(out, section, heading);
        int status = check_card(places, out);
        leave_private_start(&private_start);
        return status;
    }
    leave_private_start(&private_start);
    WriteLine write = write_line(places, name, WRITE_NOT_NEEDED);
    write_fix(name, old_bytes, fix.fixed, &write);
    // A card that took nothing (read-only, full, in the way) is told so by
    // each remedy, never "fixed".
    print_remedies(out, fix, write.result == WRITE_WRITTEN || write.result == WRITE_NOT_NEEDED);
    print_write(out, write);
    if (write.result == WRITE_REFUSED || write.result == WRITE_FAILED) {
        flush_report();
        return EXIT_UNUSABLE;
    }
    print_section(out, section, heading);
    return check_card(places, out);
}
