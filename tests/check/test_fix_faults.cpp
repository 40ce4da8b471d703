// The writer of --fix with a fault at each of its calls on files, through
// the seam fix_writer_probe links: an error at each call (step × errno),
// SIGKILL before and after each call and then a second run, a removal
// that fails or finds the file gone, tavro.conf written by someone else
// meanwhile, a second run while the first is stopped at each call, and a
// rename that keeps failing. Every fault leaves tavro.conf old byte for
// byte or new whole, and never an empty or partial backup: only its
// temporary file may be cut short.
#include "fix_probe.h"

#include "temp_tree.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

const std::string OLD = "gpe ./run-gpe.sh\nbin ./run-bin.sh\n";
const std::string NEW = "gpe ./run-gpe.sh\nbin ./run-bin.sh\nsh ./run-sh.sh\n";
// The names the writer gives its files on the way, spelt out here: the
// owner sees them.
const std::string BACKUP_TEMPORARY = "tavro.conf.tavro-check-bak";
const std::string RULES_TEMPORARY = "tavro.conf.tavro-check-new";

// A card folder holding tavro.conf with OLD.
struct Card {
    TempDir dir;
    Card() { write_file(dir / "tavro.conf", OLD); }
    std::string path() const { return dir.path; }
};

// One call the writer made, as the trace names it: "open 3 tavro.conf.tavro-check-new".
struct Call {
    std::string step;
    long n = 0;
    std::string name;
    std::string fault(const std::string &action) const { return step + " " + std::to_string(n) + " " + action; }
    std::string text() const { return step + " " + std::to_string(n) + (name.empty() ? "" : " " + name); }
};

// The calls of a clean replace in order, with the two that matter to
// what a fault leaves: where the backup is moved to its name, where
// tavro.conf is renamed over.
struct Trace {
    std::vector<Call> calls;
    size_t backup_placed = 0;
    size_t renamed = 0;
};

Trace traced_replace()
{
    Card card;
    TempDir aside;
    ProbeRun run = run_probe(card.path(), NEW, {"TAVRO_FIX_TRACE=" + aside / "trace"});
    EXPECT_EQ(run.result, "written") << joined(run);
    Trace trace;
    std::ifstream in(aside / "trace");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        Call call;
        fields >> call.step >> call.n >> call.name;
        trace.calls.push_back(call);
    }
    for (size_t i = 0; i < trace.calls.size(); i++) {
        const Call &c = trace.calls[i];
        if (c.step == "rename_noreplace" && c.name == "tavro.conf.bak")
            trace.backup_placed = i;
        else if (c.step == "rename" && c.name == "tavro.conf")
            trace.renamed = i;
    }
    return trace;
}

// The trace must hold every kind of call the tables below fault.
void expect_covers(const Trace &trace, const std::vector<std::string> &steps)
{
    for (const std::string &step : steps) {
        bool seen = false;
        for (const Call &c : trace.calls)
            seen = seen || c.step == step;
        EXPECT_TRUE(seen) << "a clean replace makes no " << step << " call";
    }
    EXPECT_GT(trace.backup_placed, 0u);
    EXPECT_GT(trace.renamed, trace.backup_placed);
}

std::string bytes_of(const FolderState &state, const std::string &name)
{
    auto found = state.find(name);
    return found == state.end() ? "(none)" : found->second.bytes;
}

bool starts(const std::string &whole, const std::string &part)
{
    return whole.compare(0, part.size(), part) == 0 && part.size() <= whole.size();
}

// What a faulty run may leave: tavro.conf old or new whole, the backup
// whole once made and else none, the temporary files a part of the old
// bytes and of the new ones, and nothing else.
void expect_left(const FolderState &state, bool renamed, bool backup_made, bool temporary_allowed)
{
    EXPECT_EQ(bytes_of(state, "tavro.conf"), renamed ? NEW : OLD);
    EXPECT_EQ(state.count("tavro.conf.bak"), backup_made ? 1u : 0u) << names_in(state);
    for (const auto &entry : state) {
        const std::string &name = entry.first, &bytes = entry.second.bytes;
        if (name == "tavro.conf.bak") {
            EXPECT_EQ(bytes, OLD) << "an empty or partial backup";
        } else if (name == BACKUP_TEMPORARY) {
            EXPECT_TRUE(temporary_allowed && starts(OLD, bytes)) << BACKUP_TEMPORARY << " holds: " << bytes;
        } else if (name == RULES_TEMPORARY) {
            EXPECT_TRUE(temporary_allowed && starts(NEW, bytes)) << RULES_TEMPORARY << " holds: " << bytes;
        } else if (name != "tavro.conf") {
            ADD_FAILURE() << "left " << name;
        }
    }
}

struct StepErrors {
    const char *step;
    std::vector<std::string> faults;    // errno numbers the replace must fail on
    std::vector<std::string> harmless;  // actions it must get through
};

std::string no(int error)
{
    return std::to_string(error);
}

const StepErrors STEP_ERRORS[] = {
    {"open", {no(ENOSPC), no(EROFS), no(EIO), no(EACCES)}, {}},
    {"read", {no(EIO)}, {no(EINTR)}},
    {"write", {no(ENOSPC), no(EDQUOT), no(EPERM), no(EFBIG), no(EIO)}, {no(EINTR), "short"}},
    // Modes a file system does not keep are no fault.
    {"fchmod", {no(EIO)}, {no(ENOSYS), no(EPERM), no(EOPNOTSUPP)}},
    {"fsync", {no(EIO), no(ENOSPC)}, {no(EINTR)}},
    {"close", {no(EIO), no(ENOSPC)}, {}},
    {"rename", {no(EIO), no(EPERM), no(ENOSPC), no(EROFS)}, {}},
    // Where the file system cannot rename over nothing (FUSE), the writer
    // looks at the name itself and renames.
    {"rename_noreplace", {no(EIO), no(EPERM), no(ENOSPC), no(EROFS)}, {no(EINVAL), no(ENOSYS)}},
    // A file system that cannot flush a folder answers EINVAL.
    {"fsync_folder", {no(EIO)}, {no(EINVAL), no(EINTR)}},
    {"fstatat", {no(EIO), no(EACCES)}, {}},
    {"fstat", {no(EIO)}, {}},
    {"list", {no(EIO), no(ENOMEM)}, {}},
    // A file system without flock locks is said, and no fault.
    {"flock", {no(EIO), no(ENOMEM)}, {no(ENOSYS), no(EINVAL), no(ENOLCK), no(EINTR)}},
};

const StepErrors &errors_of(const std::string &step)
{
    for (const StepErrors &s : STEP_ERRORS)
        if (step == s.step)
            return s;
    throw std::runtime_error("no errors listed for " + step);
}

// "the card may be full" where the errno can mean it.
bool means_full(const std::string &step, int error)
{
    return error == ENOSPC || error == EDQUOT || (step == "write" && (error == EPERM || error == EFBIG));
}

TEST(FixFaults, AnErrorAtEachCallLeavesOneWholeFile)
{
    Trace trace = traced_replace();
    expect_covers(trace, {"open", "read", "write", "fchmod", "fsync", "close", "rename", "rename_noreplace",
                          "fsync_folder", "fstatat", "fstat", "list", "flock"});
    for (size_t i = 0; i < trace.calls.size(); i++) {
        const Call &call = trace.calls[i];
        for (const std::string &action : errors_of(call.step).faults) {
            int error = std::stoi(action);
            SCOPED_TRACE(call.text() + " fails with " + strerror(error));
            Card card;
            ProbeRun run = run_probe(card.path(), NEW, {"TAVRO_FIX_FAULT=" + call.fault(action)});
            EXPECT_EQ(run.exit_code, 2) << joined(run);
            EXPECT_EQ(run.result, "failed");
            EXPECT_TRUE(says(run, std::string(" (") + strerror(error) + ").")) << joined(run);
            EXPECT_EQ(says(run, "the card may be full"), means_full(call.step, error)) << joined(run);
            if (error == EROFS) {
                EXPECT_TRUE(says(run, "the card is read-only")) << joined(run);
            }
            bool renamed = i > trace.renamed;
            EXPECT_TRUE(says(run, renamed ? "tavro.conf holds the new bytes" : "tavro.conf is unchanged."))
                << joined(run);
            // A failed step removes what it left unfinished.
            expect_left(folder_state(card.path()), renamed, i > trace.backup_placed, false);
        }
    }
}

TEST(FixFaults, WhatTheWriterGetsThroughAtEachCall)
{
    Trace trace = traced_replace();
    for (const Call &call : trace.calls) {
        for (const std::string &action : errors_of(call.step).harmless) {
            SCOPED_TRACE(call.fault(action));
            Card card;
            ProbeRun run = run_probe(card.path(), NEW, {"TAVRO_FIX_FAULT=" + call.fault(action)});
            EXPECT_EQ(run.exit_code, 0) << joined(run);
            EXPECT_EQ(run.result, "written");
            EXPECT_FALSE(says(run, "Could not")) << joined(run);
            FolderState state = folder_state(card.path());
            expect_left(state, true, true, false);
            EXPECT_EQ(state.size(), 2u) << names_in(state);
        }
    }
}

// After a kill, the next run removes the leftover and replaces, or finds
// nothing to do when the rename was made.
void expect_second_run(const std::string &folder)
{
    FolderState before = folder_state(folder);
    bool leftover = before.count(RULES_TEMPORARY) == 1, backup_leftover = before.count(BACKUP_TEMPORARY) == 1;
    EXPECT_EQ(probe_leftover(folder), leftover || backup_leftover ? "leftover" : "none");
    ProbeRun again = run_probe(folder, NEW);
    EXPECT_EQ(again.exit_code, 0) << joined(again);
    FolderState after = folder_state(folder);
    EXPECT_EQ(bytes_of(after, "tavro.conf"), NEW);
    EXPECT_EQ(after.count(RULES_TEMPORARY), 0u);
    EXPECT_EQ(after.count(BACKUP_TEMPORARY), 0u);
    if (bytes_of(before, "tavro.conf") == NEW) {
        EXPECT_EQ(again.result, "not needed") << joined(again);
        EXPECT_EQ(after.size(), before.size()) << names_in(after);
        return;
    }
    EXPECT_EQ(again.result, "written") << joined(again);
    EXPECT_EQ(says(again, "Removed " + RULES_TEMPORARY + ", left by a run that was cut off."), leftover)
        << joined(again);
    EXPECT_EQ(says(again, "Removed " + BACKUP_TEMPORARY + ", left by a run that was cut off."), backup_leftover)
        << joined(again);
    // A backup the killed run made holds the same old bytes: it is the
    // backup still, and no second one is made.
    if (before.count("tavro.conf.bak")) {
        EXPECT_TRUE(says(again, "tavro.conf's backup is tavro.conf.bak, which holds the same bytes already."))
            << joined(again);
        EXPECT_EQ(after.count("tavro.conf.bak2"), 0u) << names_in(after);
    } else {
        EXPECT_TRUE(says(again, "Backed up tavro.conf as tavro.conf.bak.")) << joined(again);
    }
    EXPECT_EQ(bytes_of(after, "tavro.conf.bak"), OLD);
    EXPECT_EQ(after.size(), 2u) << names_in(after);
}

void kill_at_each_call(const char *action, bool after)
{
    Trace trace = traced_replace();
    ASSERT_FALSE(trace.calls.empty());
    for (size_t i = 0; i < trace.calls.size(); i++) {
        const Call &call = trace.calls[i];
        SCOPED_TRACE(call.fault(action));
        Card card;
        ProbeRun run = run_probe(card.path(), NEW, {"TAVRO_FIX_FAULT=" + call.fault(action)});
        EXPECT_TRUE(run.killed) << "status " << run.status << joined(run);
        bool renamed = after ? i >= trace.renamed : i > trace.renamed;
        bool backup_made = after ? i >= trace.backup_placed : i > trace.backup_placed;
        expect_left(folder_state(card.path()), renamed, backup_made, !renamed);
        expect_second_run(card.path());
    }
}

TEST(FixFaults, AKillBeforeEachCallThenASecondRun)
{
    kill_at_each_call("kill", false);
}

TEST(FixFaults, AKillAfterEachCallThenASecondRun)
{
    kill_at_each_call("kill_after", true);
}

struct Removal {
    const char *what;
    bool leftover;      // a tavro.conf.tavro-check-new is there before the run
    const char *fault;
    const char *line;   // the line that says it
    size_t files_after;
};

const Removal REMOVALS[] = {
    {"the leftover of a cut-off run cannot be removed", true, "unlink 1 5",
     "Could not remove tavro.conf.tavro-check-new, left by a run that was cut off: the card gave a read or write error: it may be damaged, or loose in its slot (Input/output error).", 2},
    {"the unfinished new file cannot be removed", false, "write 2 28,unlink 1 5",
     "Could not remove the unfinished tavro.conf.tavro-check-new: the card gave a read or write error: it may be damaged, or loose in its slot (Input/output error). tavro never reads it; delete "
     "it.",
     3},
    {"the unfinished backup cannot be removed", false, "write 1 28,unlink 1 5",
     "Could not remove the unfinished tavro.conf.tavro-check-bak: the card gave a read or write error: it may be damaged, or loose in its slot (Input/output error). tavro never reads it; delete "
     "it.",
     2},
};

TEST(FixFaults, RemovalsThatFailAreSaid)
{
    for (const Removal &r : REMOVALS) {
        SCOPED_TRACE(r.what);
        Card card;
        if (r.leftover)
            write_file(card.dir / RULES_TEMPORARY, "half of a");
        ProbeRun run = run_probe(card.path(), NEW, {std::string("TAVRO_FIX_FAULT=") + r.fault});
        EXPECT_EQ(run.exit_code, 2) << joined(run);
        EXPECT_EQ(run.result, "failed");
        EXPECT_TRUE(says(run, r.line)) << joined(run);
        EXPECT_TRUE(says(run, "tavro.conf is unchanged.")) << joined(run);
        FolderState after = folder_state(card.path());
        EXPECT_EQ(bytes_of(after, "tavro.conf"), OLD);
        if (r.leftover) {
            EXPECT_EQ(bytes_of(after, RULES_TEMPORARY), "half of a");
        }
        EXPECT_EQ(after.size(), r.files_after) << names_in(after);
    }
}

// A file another program removed just before the writer removes it
// (ENOENT) leaves its name free: no failure, and nothing to delete.
struct Gone {
    const char *what;
    bool leftover;      // a cut-off run's tavro.conf.tavro-check-new is there first
    const char *fault;  // the unlink, and the step that makes it
    const std::string *file;
    const char *result;
    std::vector<std::string> not_said;
};

const Gone GONE[] = {
    {"the leftover of a cut-off run", true, "unlink 1 remove", &RULES_TEMPORARY, "written",
     {"Could not", "Removed", "delete it"}},
    {"the unfinished new file", false, "write 2 28,unlink 1 remove", &RULES_TEMPORARY, "failed",
     {"Could not remove", "delete it"}},
    {"the unfinished backup", false, "write 1 28,unlink 1 remove", &BACKUP_TEMPORARY, "failed",
     {"Could not remove", "delete it"}},
};

TEST(FixFaults, ARemovalOfWhatIsGoneIsNoFault)
{
    for (const Gone &g : GONE) {
        SCOPED_TRACE(g.what);
        Card card;
        if (g.leftover)
            write_file(card.dir / RULES_TEMPORARY, "half of a");
        ProbeRun run = run_probe(card.path(), NEW,
                                 {std::string("TAVRO_FIX_FAULT=") + g.fault, "TAVRO_FIX_CHANGE=" + card.dir / *g.file});
        EXPECT_EQ(run.result, g.result) << joined(run);
        for (const std::string &text : g.not_said)
            EXPECT_FALSE(says(run, text)) << joined(run);
        FolderState state = folder_state(card.path());
        EXPECT_EQ(state.count(*g.file), 0u) << names_in(state);
    }
}

struct Meanwhile {
    const char *when;
    // The call before which the other program writes, found in the trace.
    bool (*at)(const Trace &trace, size_t i);
    bool backup_made;
    const char *line;
};

const Meanwhile MEANWHILE[] = {
    {"before anything is written",
     [](const Trace &t, size_t i) {
         for (size_t j = 0; j < i; j++)
             if (t.calls[j].name == "tavro.conf")
                 return false;
         return t.calls[i].name == "tavro.conf";
     },
     false,
     "tavro.conf not written: it changed since it was read; check it again."},
    {"while the new one is written",
     [](const Trace &t, size_t i) { return t.calls[i].step == "fsync_folder" && i < t.renamed; }, true,
     "tavro.conf not written: it changed while the new one was written; check it again."},
};

TEST(FixFaults, TavroConfWrittenMeanwhileIsLeftAsTheOtherProgramLeftIt)
{
    Trace trace = traced_replace();
    for (const Meanwhile &m : MEANWHILE) {
        SCOPED_TRACE(m.when);
        size_t at = 0;
        while (at < trace.calls.size() && !m.at(trace, at))
            at++;
        ASSERT_LT(at, trace.calls.size()) << "no such call in the trace";
        Card card;
        ProbeRun run = run_probe(card.path(), NEW,
                                 {"TAVRO_FIX_FAULT=" + trace.calls[at].fault("change"),
                                  "TAVRO_FIX_CHANGE=" + card.dir / "tavro.conf"});
        EXPECT_EQ(run.exit_code, 2) << joined(run);
        EXPECT_EQ(run.result, "refused");
        EXPECT_TRUE(says(run, m.line)) << joined(run);
        FolderState state = folder_state(card.path());
        EXPECT_EQ(bytes_of(state, "tavro.conf"), OLD + "#");
        EXPECT_EQ(bytes_of(state, "tavro.conf.bak"), m.backup_made ? OLD : "(none)");
        EXPECT_EQ(state.size(), m.backup_made ? 2u : 1u) << names_in(state);
    }
}

struct Taken {
    const char *what;
    const char *step;  // the writer's call that takes the name: an open or a rename
    const char *name;  // the name another program takes just before that call
    const char *result;
    std::vector<std::string> lines;
    std::vector<std::string> left;  // the names left beside the stranger's file
};

const Taken TAKEN[] = {
    {"the backup's name", "rename_noreplace", "tavro.conf.bak", "written",
     {"Backed up tavro.conf as tavro.conf.bak2 (tavro.conf.bak is taken).", "Wrote the new tavro.conf.",
      "Eject the card before pulling it out: until then the new tavro.conf may not be on it."},
     {"tavro.conf", "tavro.conf.bak2"}},
    {"the temporary file's name", "open", "tavro.conf.tavro-check-new", "refused",
     {"Backed up tavro.conf as tavro.conf.bak.",
      "tavro.conf not written: tavro.conf.tavro-check-new is in the way; move it away."},
     {"tavro.conf", "tavro.conf.bak"}},
    {"the backup's temporary name", "open", "tavro.conf.tavro-check-bak", "refused",
     {"tavro.conf not written: tavro.conf.tavro-check-bak is in the way; move it away."}, {"tavro.conf"}},
};

// Created exclusively and moved over nothing: a file that appears between
// the look at the folder and the open or the rename is never written
// over.
TEST(FixFaults, ANameTakenMeanwhileIsNotWrittenOver)
{
    Trace trace = traced_replace();
    for (const Taken &t : TAKEN) {
        SCOPED_TRACE(t.what);
        const Call *call = nullptr;
        for (const Call &c : trace.calls)
            if (c.step == t.step && c.name == t.name)
                call = &c;
        ASSERT_NE(call, nullptr) << "no " << t.step << " of " << t.name << " in the trace";
        Card card;
        ProbeRun run = run_probe(card.path(), NEW,
                                 {"TAVRO_FIX_FAULT=" + call->fault("change"), "TAVRO_FIX_CHANGE=" + card.dir / t.name});
        EXPECT_EQ(run.result, t.result) << joined(run);
        EXPECT_EQ(run.lines, t.lines) << joined(run);
        FolderState state = folder_state(card.path());
        EXPECT_EQ(bytes_of(state, t.name), "#");
        for (const std::string &name : t.left)
            EXPECT_EQ(state.count(name), 1u) << names_in(state);
        EXPECT_EQ(state.size(), t.left.size() + 1) << names_in(state);
    }
}

// What no kill can show, as the page cache outlives the process: each
// new file flushed before it is closed, both before the rename, and the
// folder flushed after it.
TEST(FixFaults, EachFileIsFlushedBeforeTheRenameAndTheFolderAfterIt)
{
    Trace trace = traced_replace();
    const std::vector<Call> &calls = trace.calls;
    for (const std::string &name : {BACKUP_TEMPORARY, RULES_TEMPORARY}) {
        SCOPED_TRACE(name);
        size_t open = 0;
        while (open < calls.size() && !(calls[open].step == "open" && calls[open].name == name))
            open++;
        size_t close = open;
        while (close < calls.size() && calls[close].step != "close")
            close++;
        bool flushed = false;
        for (size_t i = open; i < close && i < calls.size(); i++)
            flushed = flushed || calls[i].step == "fsync";
        EXPECT_TRUE(flushed) << "no fsync between its open and its close";
        EXPECT_LT(close, name == RULES_TEMPORARY ? trace.renamed : trace.backup_placed);
    }
    bool folder_flushed_after = false;
    for (size_t i = trace.renamed + 1; i < calls.size(); i++)
        folder_flushed_after = folder_flushed_after || calls[i].step == "fsync_folder";
    EXPECT_TRUE(folder_flushed_after) << "the folder is not flushed after the rename";
}

}  // namespace

namespace {

const std::string AT_WORK = "tavro.conf not written: another tavro-check --fix is at work on this folder; run --fix "
                            "again once it has ended.";

// One run stopped at each of its calls while a second one comes: from the
// lock on, the second is refused and touches nothing, and the first goes
// on as if alone. Stopped before the lock, the first finds tavro.conf
// changed by the second and says so.
TEST(FixFaults, ASecondRunWhileTheFirstIsAtWorkIsRefused)
{
    Trace trace = traced_replace();
    ASSERT_EQ(trace.calls.at(0).step, "flock") << "the lock is not the writer's first call";
    for (const Call &call : trace.calls) {
        SCOPED_TRACE("the first stopped at " + call.text());
        Card card;
        StoppedRun first;
        ASSERT_TRUE(first.start(probe_argv(card.path(), NEW, first.files),
                                {"TAVRO_FIX_FAULT=" + call.fault("stop")}));
        FolderState before = folder_state(card.path());
        ProbeRun second = run_probe(card.path(), NEW);
        FolderState between = folder_state(card.path());
        ProbeRun rest = probe_result(first.finish());
        FolderState after = folder_state(card.path());
        EXPECT_EQ(bytes_of(after, "tavro.conf"), NEW);
        EXPECT_EQ(bytes_of(after, "tavro.conf.bak"), OLD);
        EXPECT_EQ(after.size(), 2u) << names_in(after);
        if (call.step == "flock" && call.n == 1) {
            EXPECT_EQ(second.result, "written") << joined(second);
            EXPECT_EQ(rest.result, "refused") << joined(rest);
            EXPECT_EQ(rest.lines,
                      std::vector<std::string>{"tavro.conf not written: it changed since it was read; check it again."})
                << joined(rest);
            continue;
        }
        EXPECT_EQ(second.exit_code, 2) << joined(second);
        EXPECT_EQ(second.lines, std::vector<std::string>{AT_WORK}) << joined(second);
        EXPECT_TRUE(same_folder(before, between)) << names_in(before) << "\nthen: " << names_in(between);
        EXPECT_EQ(rest.exit_code, 0) << joined(rest);
        EXPECT_EQ(rest.result, "written") << joined(rest);
        EXPECT_FALSE(says(rest, "Could not")) << joined(rest);
    }
}

// Where the file system keeps no flock locks the writer says so and goes
// on; any other failure of the lock is a failure.
TEST(FixFaults, AFolderThatCannotBeLocked)
{
    struct Row {
        int error;
        const char *result;
        const char *line;
    };
    const Row rows[] = {
        {ENOSYS, "written",
         "No lock on the folder: its file system refuses one (Function not implemented), so another tavro-check "
         "--fix at the same time is not kept out."},
        {ENOLCK, "written",
         "No lock on the folder: its file system refuses one (No locks available), so another tavro-check --fix at "
         "the same time is not kept out."},
        {EIO, "failed", "Could not lock the folder: the card gave a read or write error: it may be damaged, or loose in its slot (Input/output error)."},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(strerror(row.error));
        Card card;
        ProbeRun run = run_probe(card.path(), NEW, {"TAVRO_FIX_FAULT=flock 1 " + no(row.error)});
        EXPECT_EQ(run.result, row.result) << joined(run);
        EXPECT_EQ(run.lines.at(0), row.line) << joined(run);
        EXPECT_EQ(bytes_of(folder_state(card.path()), "tavro.conf"), run.result == "written" ? NEW : OLD);
    }
}

// A rename that fails on every run (a card that refuses it) made a new
// backup each time until the 99 names were gone: the backup that holds
// the same old bytes is the backup, and no other is made.
TEST(FixFaults, ARenameThatKeepsFailingMakesOneBackup)
{
    Card card;
    const std::string kept = "tavro.conf's backup is tavro.conf.bak, which holds the same bytes already.";
    for (int n = 1; n <= 3; n++) {
        SCOPED_TRACE("run " + std::to_string(n));
        ProbeRun run = run_probe(card.path(), NEW, {"TAVRO_FIX_FAULT=rename 1 " + no(EIO)});
        EXPECT_EQ(run.result, "failed") << joined(run);
        EXPECT_EQ(run.lines.at(0), n == 1 ? "Backed up tavro.conf as tavro.conf.bak." : kept) << joined(run);
        EXPECT_TRUE(says(run, "tavro.conf is unchanged.")) << joined(run);
        FolderState state = folder_state(card.path());
        EXPECT_EQ(bytes_of(state, "tavro.conf"), OLD);
        EXPECT_EQ(bytes_of(state, "tavro.conf.bak"), OLD);
        EXPECT_EQ(state.size(), 2u) << names_in(state);
    }
    ProbeRun last = run_probe(card.path(), NEW);
    EXPECT_EQ(last.result, "written") << joined(last);
    EXPECT_EQ(last.lines.at(0), kept);
    EXPECT_EQ(folder_state(card.path()).size(), 2u) << names_in(folder_state(card.path()));
}

// The last comparison is the last call before the rename but for the
// close of what it read, and both come after the lock: an edit can slip
// in only between two adjacent calls (docs/tavro-check.md).
TEST(FixFaults, TheLastComparisonIsTheCallBeforeTheRename)
{
    Trace trace = traced_replace();
    size_t last_open = 0;
    for (size_t i = 0; i < trace.renamed; i++)
        if (trace.calls[i].step == "open" && trace.calls[i].name == "tavro.conf")
            last_open = i;
    ASSERT_GT(last_open, trace.backup_placed) << "tavro.conf is not read again after its backup";
    for (size_t i = last_open + 1; i < trace.renamed; i++) {
        const std::string &step = trace.calls[i].step;
        EXPECT_TRUE(step == "fstat" || step == "read" || step == "close") << trace.calls[i].text();
    }
}

}  // namespace
