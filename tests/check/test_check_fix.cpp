// tavro-check --fix and --diff on small cards, end to end: the Notepad
// card's diff and its fix, a second fix, a tavro.conf with other names or
// read-only refused, a clean card, the case remedy as the walk weighs it,
// what a cut-off run left, and a report that cannot be written.
#include "check_run.h"

#include "fix_probe.h"
#include "fixture_trees.h"
#include "temp_tree.h"

#include "child.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string utf16le(const std::string &ascii)
{
    std::string out;
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

// As Notepad saves it: UTF-16 with a byte-order mark, CRLF, a "#" line,
// a glob and an "=".
const std::string NOTEPAD = "\xFF\xFE" + utf16le("# my games\r\n*.gpe *\r\nnes = /mnt/sd/fceu/fceu.gpe\r\n");
const std::string NOTEPAD_FIXED = ".gpe *\r\nnes /mnt/sd/fceu/fceu.gpe\r\n";

// What --fix and --diff print of it before anything is written.
const std::string NOTEPAD_FIX_LINES =
    "--- tavro.conf (UTF-16, decoded)\n"
    "+++ tavro.conf\n"
    "@@ -1,3 +1,2 @@\n"
    "-# my games\r\n"
    "-*.gpe *\r\n"
    "-nes = /mnt/sd/fceu/fceu.gpe\r\n"
    "+.gpe *\r\n"
    "+nes /mnt/sd/fceu/fceu.gpe\r\n"
    "fixed: tavro.conf: is UTF-16 (Notepad's \"Unicode\"); tavro reads one byte a character, so its rules come out as nonsense and on the console no file starts: re-encoded it from "
    "UTF-16 (little-endian, with a byte-order mark) as UTF-8\n"
    "fixed: tavro.conf: line 1: \"#\" begins like a comment, but tavro has no comments: its words are read as "
    "suffixes and launchers, and every pair after them shifts: removed the line \"# my games\"\n"
    "fixed: tavro.conf: line 2: rule 1 \"*.gpe *\": a suffix is matched literally, so \"*.gpe\" matches only names "
    "that end in it, star included: its suffix is now \".gpe\"\n"
    "fixed: tavro.conf: line 3: \"=\" between words is no separator to tavro: it is read as a suffix or a launcher "
    "of its own, and every pair after it shifts: removed it, from between \"nes\" and \"/mnt/sd/fceu/fceu.gpe\"\n";

const std::string DIFF_REPORT = "Nothing written (--diff). The card as --fix would leave it:\n";
const std::string FIXED_REPORT = "The card as it is now:\n";
const std::string WRITTEN = "Backed up tavro.conf as tavro.conf.bak.\n"
                            "Wrote the new tavro.conf.\n"
                            "Eject the card before pulling it out: until then the new tavro.conf may not be on it.\n";

std::string bytes_of(const FolderState &state, const std::string &name)
{
    auto found = state.find(name);
    return found == state.end() ? "(none)" : found->second.bytes;
}

// out without its beginning, which must be `begin`; "" when it is not.
std::string after(const std::string &out, const std::string &begin)
{
    EXPECT_EQ(out.substr(0, begin.size()), begin);
    return out.compare(0, begin.size(), begin) == 0 ? out.substr(begin.size()) : "";
}

// START with Vera.ttf and tavro.conf, and TREE, its folder games/ with
// one game: the listing leaves out the files --fix makes beside
// tavro.conf, so that the reports of two runs can be compared whole.
struct Card {
    TempDir dir;
    std::string start, tree;
    explicit Card(const std::string &rules)
    {
        start = real_path(dir.path);
        tree = start + "/games";
        add_font(start);
        write_file(start + "/tavro.conf", rules);
        make_dir(tree);
        add_program(tree + "/tetris.gpe");
    }
};

TEST(CheckFix, TheNotepadCardsDiffIsShownAndNothingWritten)
{
    Card card(NOTEPAD);
    FolderState before = folder_state(card.start);
    CheckRun diff = run_check({"--diff", card.start, card.tree});
    EXPECT_EQ(diff.exit_code, 0) << diff.out;
    std::string report = after(diff.out, NOTEPAD_FIX_LINES + DIFF_REPORT);
    EXPECT_EQ(diff.err, "");
    EXPECT_TRUE(same_folder(before, folder_state(card.start))) << names_in(folder_state(card.start));
    // The report is the one a check of the fixed card prints.
    EXPECT_NE(report.find("rule 1: .gpe *\nrule 2: nes /mnt/sd/fceu/fceu.gpe\ntetris.gpe: Exec: ./tetris.gpe "
                          "tetris.gpe\n"),
              std::string::npos)
        << report;

    CheckRun fix = run_check({"--fix", card.start, card.tree});
    EXPECT_EQ(fix.exit_code, 0) << fix.out;
    EXPECT_EQ(after(fix.out, NOTEPAD_FIX_LINES + WRITTEN + FIXED_REPORT), report);
    FolderState fixed = folder_state(card.start);
    EXPECT_EQ(read_file(card.start + "/tavro.conf"), NOTEPAD_FIXED);
    EXPECT_EQ(read_file(card.start + "/tavro.conf.bak"), NOTEPAD);
    EXPECT_EQ(fixed.size(), before.size() + 1) << names_in(fixed);
    EXPECT_EQ(run_check({card.start, card.tree}).out, report);

    CheckRun again = run_check({"--fix", card.start, card.tree});
    EXPECT_EQ(again.exit_code, 0) << again.out;
    EXPECT_EQ(again.out, "Nothing to fix in tavro.conf.\n" + FIXED_REPORT + report);
    EXPECT_TRUE(same_folder(fixed, folder_state(card.start))) << names_in(folder_state(card.start));
}

struct OtherNames {
    const char *what;
    int (*make)(const char *file, const char *name);
    const char *line;
};

const OtherNames OTHER_NAMES[] = {
    {"a symbolic link", symlink, "tavro.conf not written: it is a symbolic link; fix the file it points to instead."},
    {"a hard link", link,
     "tavro.conf not written: it has 2 names (hard links), and only this one would get the new bytes."},
};

TEST(CheckFix, ATavroConfWithOtherNamesIsRefusedWithTheReason)
{
    for (const OtherNames &o : OTHER_NAMES) {
        SCOPED_TRACE(o.what);
        Card card("");
        unlink((card.start + "/tavro.conf").c_str());
        write_file(card.start + "/rules.txt", NOTEPAD);
        ASSERT_EQ(o.make((card.start + "/rules.txt").c_str(), (card.start + "/tavro.conf").c_str()), 0);
        FolderState before = folder_state(card.start);
        CheckRun fix = run_check({"--fix", card.start, card.tree});
        EXPECT_EQ(fix.exit_code, 2) << fix.out;
        // What the fix would be is shown all the same, then why not.
        EXPECT_EQ(fix.out, unwritten(NOTEPAD_FIX_LINES) + o.line + "\n");
        EXPECT_TRUE(same_folder(before, folder_state(card.start))) << names_in(folder_state(card.start));
    }
}

TEST(CheckFix, ACleanCardHasNothingToFix)
{
    Card card("gpe *\n");
    FolderState before = folder_state(card.start);
    for (const char *mode : {"--fix", "--diff"}) {
        SCOPED_TRACE(mode);
        CheckRun run = run_check({mode, card.start, card.tree});
        EXPECT_EQ(run.exit_code, 0) << run.out;
        EXPECT_EQ(run.out, "Nothing to fix in tavro.conf.\n" +
                               (std::string(mode) == "--fix" ? FIXED_REPORT : DIFF_REPORT) +
                               "rule 1: gpe *\ntetris.gpe: Exec: ./tetris.gpe tetris.gpe\n");
        EXPECT_TRUE(same_folder(before, folder_state(card.start))) << names_in(folder_state(card.start));
    }
}

TEST(CheckFix, WhatRemainsIsInTheExitStatus)
{
    // A launcher that is missing stays so: --diff says what --fix leaves.
    Card card("\xEF\xBB\xBFgpe ./run-gpe\n");
    for (const char *mode : {"--diff", "--fix"}) {
        SCOPED_TRACE(mode);
        CheckRun run = run_check({mode, card.start, card.tree});
        EXPECT_EQ(run.exit_code, 1) << run.out;
        EXPECT_EQ(run.warnings,
                  (std::vector<std::string>{
                      "warning: rule 1 \"gpe ./run-gpe\": \"./run-gpe\" does not start with \"/\", so tavro looks for it in the folder being browsed, and nowhere else",
                      "warning: rule 1 \"gpe ./run-gpe\": ./run-gpe is missing"}))
            << run.out;
    }
    EXPECT_EQ(read_file(card.start + "/tavro.conf"), "gpe ./run-gpe\n");

    Card missing("");
    unlink((missing.start + "/tavro.conf").c_str());
    CheckRun run = run_check({"--fix", missing.start, missing.tree});
    EXPECT_EQ(run.exit_code, 1) << run.out;
    EXPECT_EQ(run.out.rfind("tavro.conf cannot be read: it is not there (No such file or directory); nothing to fix.\n" + FIXED_REPORT,
                            0),
              0u)
        << run.out;
    EXPECT_EQ(folder_state(missing.start).count("tavro.conf"), 0u);
}

// --- a tavro.conf spelt otherwise, as the console's FAT reads it ---------

const std::string GLOB_FIX_LINES = "--- tavro.conf\n"
                                   "+++ tavro.conf\n"
                                   "@@ -1 +1 @@\n"
                                   "-*.gpe *\n"
                                   "+.gpe *\n"
                                   "fixed: tavro.conf: line 1: rule 1 \"*.gpe *\": a suffix is matched literally, so "
                                   "\"*.gpe\" matches only names that end in it, star included: its suffix is now "
                                   "\".gpe\"\n";
const std::string SPELT = "note: tavro.conf: spelt Tavro.conf here; the console's FAT ignores case, so tavro reads "
                          "it: checked as tavro.conf";

// --fix reads the file the check reads, and writes it back under its
// own name; only the backup is tavro.conf.bak.
TEST(CheckFix, ATavroConfSpeltOtherwiseIsFixedUnderItsOwnName)
{
    TempDir dir;
    std::string card = real_path(dir.path), start = card + "/tavro", games = card + "/games";
    make_dir(start);
    add_font(start);
    write_file(start + "/Tavro.conf", "*.gpe *\n");
    make_dir(games);
    add_program(games + "/tetris.gpe");
    CheckRun diff = run_check({"--diff", "--sd", card, start, games});
    EXPECT_EQ(diff.exit_code, 0) << diff.out;
    std::string report = after(diff.out, GLOB_FIX_LINES + DIFF_REPORT);
    EXPECT_EQ(read_file(start + "/Tavro.conf"), "*.gpe *\n");

    CheckRun fix = run_check({"--fix", "--sd", card, start, games});
    EXPECT_EQ(fix.exit_code, 0) << fix.out;
    EXPECT_EQ(after(fix.out, GLOB_FIX_LINES + "Backed up Tavro.conf as tavro.conf.bak.\n" +
                                 WRITTEN.substr(WRITTEN.find('\n') + 1) + FIXED_REPORT),
              report);
    EXPECT_EQ(fix.notes, std::vector<std::string>{SPELT}) << fix.out;
    EXPECT_TRUE(fix.warnings.empty()) << fix.out;
    FolderState state = folder_state(start);
    EXPECT_EQ(state.count("tavro.conf"), 0u) << names_in(state);
    EXPECT_EQ(read_file(start + "/Tavro.conf"), ".gpe *\n");
    EXPECT_EQ(read_file(start + "/tavro.conf.bak"), "*.gpe *\n");
}

// On a FAT card the name is one entry in any case: the rename keeps the
// owner's spelling.
TEST(CheckFix, OnAFatCardTavroConfKeepsItsSpelling)
{
    TempDir work;
    FatCard card;
    if (!card.make(work, {{"Tavro.conf", "*.gpe *\n"}, {"tetris.gpe", ""}})) {
        if (skip_or_fail(card.trouble))
            GTEST_SKIP() << card.trouble.why;
        return;
    }
    CheckRun fix = run_check({"--fix", card.dir});
    EXPECT_EQ(fix.out.compare(0, GLOB_FIX_LINES.size(), GLOB_FIX_LINES), 0) << fix.out;
    EXPECT_NE(fix.out.find("Backed up Tavro.conf as tavro.conf.bak.\n"), std::string::npos) << fix.out;
    ASSERT_TRUE(card.remount()) << card.trouble.why;
    FolderState state = folder_state(card.mount->dir);
    EXPECT_EQ(state.count("tavro.conf"), 0u) << names_in(state);
    EXPECT_EQ(bytes_of(state, "Tavro.conf"), ".gpe *\n") << names_in(state);
    EXPECT_EQ(bytes_of(state, "tavro.conf.bak"), "*.gpe *\n") << names_in(state);
}

// --- the case of a suffix, weighed by the walk --------------------------

struct CaseRow {
    const char *what;
    std::string rules;
    std::vector<std::string> files;  // under the card's root
    bool card_view;                  // --sd: the console's view
    std::vector<std::string> fixed;  // the "fixed: " lines
};

const std::string GPE_NOW_GPE = "fixed: tavro.conf: line 1: rule 1 \"gpe *\": its suffix is now \"GPE\", as the "
                                "card's names spell it: tavro compares suffixes case and all";

const CaseRow CASE_ROWS[] = {
    {"every name in one spelling", "gpe *\n", {"Tetris.GPE", "sub/Other.GPE"}, true, {GPE_NOW_GPE}},
    {"each rule its own", "gpe *\nnes *\n", {"Tetris.GPE", "Zelda.NES"}, true,
     {GPE_NOW_GPE, "fixed: tavro.conf: line 2: rule 2 \"nes *\": its suffix is now \"NES\", as the card's names "
                   "spell it: tavro compares suffixes case and all"}},
    {"a name that ends in the suffix as written", "gpe *\n", {"Tetris.GPE", "pac.gpe"}, true, {}},
    {"two spellings", "gpe *\n", {"Tetris.GPE", "Pac.Gpe"}, true, {}},
    // It starts today with rule 2, which the respelt rule 1 would take first.
    {"a name another rule takes today", "gpe *\ns.GPE ./x\n", {"Tetris.GPE"}, true, {}},
    // The console shows TETRIS.GPE as tetris.gpe, which the rule takes.
    {"a bare 8.3 name in capitals", "gpe *\n", {"TETRIS.GPE"}, true, {}},
    {"this machine's view", "gpe *\n", {"Tetris.GPE"}, false, {}},
};

std::vector<std::string> starting_with(const std::string &out, const std::string &prefix)
{
    std::vector<std::string> found;
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        std::string line = out.substr(start, end - start);
        if (line.rfind(prefix, 0) == 0)
            found.push_back(line);
        start = end == std::string::npos ? out.size() : end + 1;
    }
    return found;
}

TEST(CheckFix, ASuffixsCaseIsChangedOnlyWhereTheCardShowsItIsSure)
{
    for (const CaseRow &row : CASE_ROWS) {
        SCOPED_TRACE(row.what);
        TempDir dir;
        std::string card = real_path(dir.path);
        add_font(card);
        write_file(card + "/tavro.conf", row.rules);
        for (const std::string &file : row.files) {
            size_t slash = file.rfind('/');
            if (slash != std::string::npos)
                make_dir(card + "/" + file.substr(0, slash));
            write_file(card + "/" + file, "");
        }
        std::vector<std::string> args = {"--diff", card};
        if (row.card_view)
            args = {"--diff", "--sd", card, card};
        CheckRun run = run_check(args);
        EXPECT_EQ(starting_with(run.out, "fixed: "), row.fixed) << run.out;
        EXPECT_EQ(read_file(card + "/tavro.conf"), row.rules);
        // Where it is changed, every name takes the rule as its spelling ends.
        if (!row.fixed.empty()) {
            EXPECT_EQ(run.exit_code, 0) << run.out;
            EXPECT_EQ(said_of(run, "Tetris.GPE"), "Exec: ./Tetris.GPE Tetris.GPE") << run.out;
        }
    }
}

// --- what a cut-off --fix left --------------------------------------------

struct Leftover {
    const char *what;
    const char *name;
    bool folder;          // a folder under that name, not a file
    const char *warning;  // the plain check's, or nullptr
    const char *line;     // what --fix says of it, with nothing to fix, or nullptr
    bool removed;
};

const Leftover LEFTOVERS[] = {
    {"a cut-off run's new tavro.conf", "tavro.conf.tavro-check-new", false,
     "warning: tavro.conf.tavro-check-new: left by a tavro-check --fix that was cut off; tavro never reads it, and "
     "tavro.conf holds what it held before that run: tavro-check --fix removes it, or delete it",
     "Removed tavro.conf.tavro-check-new, left by a run that was cut off.", true},
    {"a cut-off run's backup", "tavro.conf.tavro-check-bak", false,
     "warning: tavro.conf.tavro-check-bak: an unfinished backup, left by a tavro-check --fix that was cut off; tavro "
     "never reads it, and tavro.conf holds what it held before that run: tavro-check --fix removes it, or delete it",
     "Removed tavro.conf.tavro-check-bak, left by a run that was cut off.", true},
    {"a folder no run made", "tavro.conf.tavro-check-new", true,
     "warning: tavro.conf.tavro-check-new: in the way of tavro-check --fix, and no run of tavro-check left it there: "
     "--fix leaves it as it is, and writes nothing while it is there; move it away",
     "Left tavro.conf.tavro-check-new as it is: no run of tavro-check left it there; move it away before the next "
     "--fix.",
     false},
    // The names of the owner's drafts and copies, which older builds of
    // --fix used and removed.
    {"the owner's tavro.conf.new", "tavro.conf.new", false, nullptr, nullptr, false},
    {"the owner's tavro.conf.bak.new", "tavro.conf.bak.new", false, nullptr, nullptr, false},
};

// The check and --fix say the same of each: removed, or left and why.
TEST(CheckFix, ALeftoverOfACutOffRunIsWarnedOfAndTheNextFixRemovesIt)
{
    for (const Leftover &l : LEFTOVERS) {
        SCOPED_TRACE(l.what);
        Card card("gpe *\n");
        if (l.folder)
            make_dir(card.start + "/" + l.name);
        else
            write_file(card.start + "/" + l.name, "gpe");
        std::vector<std::string> warnings;
        if (l.warning != nullptr)
            warnings.push_back(l.warning);
        CheckRun check = run_check({card.start, card.tree});
        EXPECT_EQ(check.exit_code, warnings.empty() ? 0 : 1) << check.out;
        EXPECT_EQ(check.warnings, warnings) << check.out;

        CheckRun fix = run_check({"--fix", card.start, card.tree});
        std::string writer =
            l.line == nullptr ? "" : l.line + std::string("\ntavro.conf needs no change; nothing written.\n");
        std::string remains = l.removed || l.warning == nullptr ? "" : l.warning + std::string("\n");
        EXPECT_EQ(fix.exit_code, remains.empty() ? 0 : 1) << fix.out;
        EXPECT_EQ(fix.out, "Nothing to fix in tavro.conf.\n" + writer + FIXED_REPORT +
                               "rule 1: gpe *\ntetris.gpe: Exec: ./tetris.gpe tetris.gpe\n" + remains);
        EXPECT_EQ(folder_state(card.start).count(l.name), l.removed ? 0u : 1u);
        EXPECT_EQ(read_file(card.start + "/tavro.conf"), "gpe *\n");
    }
}

// A tavro.conf without a write bit is left, and the fix says why and
// what to do, before any report.
TEST(CheckFix, AReadOnlyTavroConfIsNotWritten)
{
    for (bool as_nobody : {false, true}) {
        SCOPED_TRACE(as_nobody ? "as nobody, who owns it" : "as this user");
        if (as_nobody && !can_drop_privileges())
            GTEST_SKIP() << "cannot switch to uid 65534 here";
        Card card(NOTEPAD);
        chmod((card.start + "/tavro.conf").c_str(), 0444);
        if (as_nobody) {
            chmod(card.dir.path.c_str(), 0755);
            for (const std::string &path : {card.start, card.start + "/tavro.conf"})
                ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
        }
        FolderState before = folder_state(card.start);
        CheckRun fix = run_check({"--fix", card.start, card.tree}, as_nobody);
        EXPECT_EQ(fix.exit_code, 2) << fix.out;
        EXPECT_EQ(fix.out, unwritten(NOTEPAD_FIX_LINES) + "tavro.conf not written: it is read-only; make it writable (chmod u+w, "
                                               "or clear its read-only attribute) and run --fix again.\n");
        EXPECT_TRUE(same_folder(before, folder_state(card.start))) << names_in(folder_state(card.start));
    }
}

// --- a report that cannot be written --------------------------------------

// The checker with its stdout on /dev/full or on a pipe nobody reads
// (the reader gone, as after | head -1): its stderr and status.
struct LostReport {
    int status = -1;
    std::string err;
};

LostReport run_with_lost_stdout(const std::vector<std::string> &args, bool full)
{
    TempDir errs;
    std::string err_file = errs / "stderr";
    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("pipe");
    close(fds[0]);
    pid_t pid = fork();
    if (pid == 0) {
        int out = full ? open("/dev/full", O_WRONLY | O_CLOEXEC) : fds[1];
        int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (out < 0 || err < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0)
            _exit(124);
        alarm(30);
        std::vector<std::string> argv = {check_binary()};
        argv.insert(argv.end(), args.begin(), args.end());
        exec_argv(argv);
        _exit(123);
    }
    close(fds[1]);
    LostReport run;
    waitpid(pid, &run.status, 0);
    run.err = read_file(err_file);
    return run;
}

struct LostRow {
    const char *what;
    std::vector<std::string> options;  // before START and TREE
    bool full;                         // /dev/full, else a pipe without a reader
    bool writes;                       // --fix writes tavro.conf all the same
};

const LostRow LOST_ROWS[] = {
    {"--fix > /dev/full", {"--fix"}, true, true},
    {"--fix | a reader gone", {"--fix"}, false, true},
    {"--json --fix > /dev/full", {"--json", "--fix"}, true, true},
    {"--diff | a reader gone", {"--diff"}, false, false},
    {"the check > /dev/full", {}, true, false},
};

// The run goes on to the end (--fix ignores SIGPIPE, so that it is never
// killed half-way), then exits 2 and says on stderr that the report was
// lost, and what --fix did.
TEST(CheckFix, AReportThatCannotBeWrittenIsAnError)
{
    for (const LostRow &row : LOST_ROWS) {
        SCOPED_TRACE(row.what);
        Card card(NOTEPAD);
        std::vector<std::string> args = row.options;
        args.push_back(card.start);
        args.push_back(card.tree);
        LostReport run = run_with_lost_stdout(args, row.full);
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 2) << "status " << run.status << run.err;
        std::string said = std::string("tavro-check: cannot write the report to standard output: ") +
                           strerror(row.full ? ENOSPC : EPIPE) + "\n";
        if (row.writes) {
            said += "tavro-check: Backed up tavro.conf as tavro.conf.bak.\n"
                    "tavro-check: Wrote the new tavro.conf.\n"
                    "tavro-check: Eject the card before pulling it out: until then the new tavro.conf may not be on "
                    "it.\n";
        }
        EXPECT_EQ(run.err, said);
        EXPECT_EQ(read_file(card.start + "/tavro.conf"), row.writes ? NOTEPAD_FIXED : NOTEPAD);
    }
}

}  // namespace

namespace {

// The entries of a folder, "." and ".." left out.
std::vector<std::string> entries_of(const std::string &dir)
{
    std::vector<std::string> names;
    if (DIR *d = opendir(dir.c_str())) {
        while (const dirent *e = readdir(d))
            if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, ".."))
                names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

// tavro-check --diff running with TMPDIR=tmp and its stdout a pipe the
// test reads as it likes.
struct RunningDiff {
    pid_t pid = -1;
    int out = -1;
    RunningDiff(const Card &card, const std::string &tmp)
    {
        int pipe_fds[2];
        if (pipe(pipe_fds) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            dup2(pipe_fds[1], STDOUT_FILENO);
            close(pipe_fds[0]);
            close(pipe_fds[1]);
            setenv("TMPDIR", tmp.c_str(), 1);
            exec_argv({check_binary(), "--diff", card.start, card.tree});
            _exit(123);
        }
        close(pipe_fds[1]);
        out = pipe_fds[0];
    }
    ~RunningDiff()
    {
        if (out >= 0)
            close(out);
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    int wait()
    {
        int status = -1;
        waitpid(pid, &status, 0);
        pid = -1;
        return status;
    }
};

// Whether the run's private START shows up in tmp within a few seconds.
bool private_start_made(const std::string &tmp)
{
    for (int waited = 0; waited < 5000; waited += 5) {
        if (!entries_of(tmp).empty())
            return true;
        usleep(5000);
    }
    return false;
}

// A card whose report is longer than a pipe holds: a run that nobody
// reads blocks in the report, while its private START is there.
struct LongReportCard : Card {
    LongReportCard() : Card("*.gpe *\n")
    {
        for (int i = 0; i < 3000; i++)
            add_program(tree + "/game-with-a-long-name-" + std::to_string(i) + ".gpe");
    }
};

}  // namespace

// --diff checks the fixed text in a folder of its own under $TMPDIR: a
// signal that ends the run removes it first, a reader that stops early
// (| head -1) neither kills the run nor leaves it, and after a SIGKILL,
// which no program can catch, the next run removes it.
TEST(CheckFix, DiffsPrivateStartGoesWhateverEndsTheRun)
{
    LongReportCard card;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        TempDir tmp;
        RunningDiff run(card, tmp.path);
        ASSERT_TRUE(private_start_made(tmp.path));
        kill(run.pid, sig);
        int status = run.wait();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "status " << status;
        EXPECT_EQ(entries_of(tmp.path), std::vector<std::string>{});
    }
    {
        SCOPED_TRACE("| head -1");
        TempDir tmp;
        RunningDiff run(card, tmp.path);
        ASSERT_TRUE(private_start_made(tmp.path));
        char byte;
        while (read(run.out, &byte, 1) == 1 && byte != '\n') {
        }
        close(run.out);
        run.out = -1;
        int status = run.wait();
        EXPECT_TRUE(WIFEXITED(status)) << "status " << status;
        EXPECT_EQ(entries_of(tmp.path), std::vector<std::string>{});
    }
    {
        SCOPED_TRACE("SIGKILL, then another run");
        TempDir tmp;
        {
            RunningDiff run(card, tmp.path);
            ASSERT_TRUE(private_start_made(tmp.path));
            kill(run.pid, SIGKILL);
            run.wait();
        }
        EXPECT_EQ(entries_of(tmp.path).size(), 1u) << "nothing to clean up: the test shows nothing";
        RunningDiff next(card, tmp.path);
        std::string drained;
        char bytes[4096];
        ssize_t n;
        while ((n = read(next.out, bytes, sizeof bytes)) > 0)
            drained.append(bytes, static_cast<size_t>(n));
        EXPECT_TRUE(WIFEXITED(next.wait()));
        EXPECT_EQ(entries_of(tmp.path), std::vector<std::string>{});
    }
}

namespace {

// What the checker writes to a terminal, read from its master side until
// it ends (at most ten seconds).
std::string on_a_terminal(const std::vector<std::string> &args, int *status)
{
    Terminal t;
    if (!open_terminal(&t))
        return "(no terminal)";
    std::vector<std::string> argv = {check_binary()};
    argv.insert(argv.end(), args.begin(), args.end());
    fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        if (!terminal_as_stdout(&t))
            _exit(120);
        exec_argv(argv);
        _exit(121);
    }
    close(t.slave);
    std::string out;
    pid_t ended = 0;
    for (int i = 0; i < 1000 && ended == 0; i++) {
        usleep(10 * 1000);
        out += read_terminal(t);
        ended = waitpid(pid, status, WNOHANG);
    }
    if (ended == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, status, 0);
    }
    out += read_terminal(t);
    close(t.master);
    return out;
}

// Bytes a terminal acts on: any control but a LF, and a CR before one.
std::string controls_in(const std::string &out)
{
    std::string found;
    for (size_t i = 0; i < out.size(); i++) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        bool line_end = c == '\n' || (c == '\r' && i + 1 < out.size() && out[i + 1] == '\n');
        if ((c < 0x20 || c == 0x7f) && !line_end)
            found += "byte " + std::to_string(c) + " at " + std::to_string(i) + "\n";
    }
    return found;
}

}  // namespace

// The card's tavro.conf reaches its owner's terminal through the diff: a
// comment that would clear the screen and retitle the window, and a lone
// CR that would write a fake line over a real one, come out escaped, on
// the terminal and in the data, as the rest of the report does.
TEST(CheckFix, TheDiffCannotWriteToTheOwnersTerminal)
{
    Card card("# c\x1b]0;PWNED\x07\x1b[2J\n"
              "*.gpe *\n"
              "nes /x\r+nes /mnt/sd/evil.gpe\n");
    int status = -1;
    std::string out = on_a_terminal({"--diff", card.start, card.tree}, &status);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(controls_in(out), "") << out;
    EXPECT_NE(out.find("-# c\\x1b]0;PWNED\\x07\\x1b[2J\n"), std::string::npos) << out;
    EXPECT_NE(out.find(" nes /x\\x0d+nes /mnt/sd/evil.gpe\n"), std::string::npos) << out;

    CheckRun json = run_check({"--json", "--diff", card.start, card.tree});
    EXPECT_NE(json.out.find("{\"type\":\"diff\",\"text\":\"-# c\\\\x1b]0;PWNED\\\\x07\\\\x1b[2J\"}\n"),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("{\"type\":\"diff\",\"text\":\" nes /x\\\\x0d+nes /mnt/sd/evil.gpe\"}\n"),
              std::string::npos)
        << json.out;
}
