// tavro-check --fix end to end under faults: tavro-check-faulty (the
// checker linked with io_calls_faulty.cpp) with a fault at a write, a flush
// and the renames, or killed at them and run again; and the checker itself
// on a full FAT card and on a read-only one. Each leaves tavro.conf old
// byte for byte or new whole, every backup whole, and says so.
#include "check_run.h"

#include "fix_probe.h"
#include "fixture_trees.h"
#include "fs_images.h"
#include "temp_tree.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/wait.h>

namespace {

const std::string OLD = "# my games\ngpe = ./run-gpe.sh\n";
const std::string NEW = "gpe ./run-gpe.sh\n";
const std::string FIX_LINES = "--- tavro.conf\n"
                              "+++ tavro.conf\n"
                              "@@ -1,2 +1 @@\n"
                              "-# my games\n"
                              "-gpe = ./run-gpe.sh\n"
                              "+gpe ./run-gpe.sh\n";
const std::string UNCHANGED = "tavro.conf is unchanged.";
const std::string BACKUP_TEMPORARY = "tavro.conf.tavro-check-bak";
const std::string RULES_TEMPORARY = "tavro.conf.tavro-check-new";

// START with Vera.ttf, tavro.conf and the launcher; its games/ is TREE.
struct Card {
    TempDir dir;
    std::string start, tree;
    Card()
    {
        start = real_path(dir.path);
        tree = start + "/games";
        add_font(start);
        write_file(start + "/tavro.conf", OLD);
        make_dir(tree);
        add_program(tree + "/run-gpe.sh");
        add_program(tree + "/tetris.gpe");
    }
};

bool has_line(const CheckRun &run, const std::string &line)
{
    return run.out.find("\n" + line + "\n") != std::string::npos;
}

// Every backup the folder holds, and what each holds; the temporary files.
void expect_whole(const FolderState &state, const std::string &rules, size_t backups)
{
    EXPECT_EQ(state.count("tavro.conf") ? state.at("tavro.conf").bytes : "(none)", rules);
    size_t found = 0;
    for (const auto &entry : state) {
        if (entry.first.rfind("tavro.conf.bak", 0) != 0)
            continue;
        found++;
        EXPECT_EQ(entry.second.bytes, OLD) << entry.first << " is not whole";
    }
    EXPECT_EQ(found, backups) << names_in(state);
}

struct Fault {
    const char *what;
    const char *fault;       // TAVRO_FIX_FAULT
    const char *line;        // what the fix says of it
    const std::string *left; // what tavro.conf holds after it
    size_t backups;
};

const Fault FAULTS[] = {
    {"the backup cannot be written", "write 1 28",
     "Could not write tavro.conf.tavro-check-bak: the card may be full (No space left on device).", &OLD, 0},
    {"the new bytes cannot be written", "write 2 28",
     "Could not write tavro.conf.tavro-check-new: the card may be full (No space left on device).", &OLD, 1},
    {"the new bytes cannot be flushed", "fsync 2 5",
     "Could not flush tavro.conf.tavro-check-new: the card gave a read or write error: it may be damaged, or loose in its slot (Input/output error).", &OLD, 1},
    {"the backup cannot be moved to its name", "rename_noreplace 1 5",
     "Could not rename tavro.conf.tavro-check-bak to tavro.conf.bak: the card gave a read or write error: it may be damaged, or loose in its slot (Input/output error).", &OLD, 0},
    {"the rename fails", "rename 1 5",
     "Could not rename tavro.conf.tavro-check-new to tavro.conf: the card gave a read or write error: it may be damaged, or loose in its slot (Input/output error).", &OLD, 1},
    {"the folder cannot be flushed after the rename", "fsync_folder 2 5",
     "tavro.conf holds the new bytes, but the card may not have them all yet: eject it before pulling it out, then "
     "check it again.",
     &NEW, 1},
};

TEST(CheckFixFaults, AFaultLeavesOneWholeFileAndSaysSo)
{
    for (const Fault &f : FAULTS) {
        SCOPED_TRACE(std::string(f.what) + " (" + f.fault + ")");
        Card card;
        CheckRun run =
            run_checker(TAVRO_CHECK_FAULTY, {"--fix", card.start, card.tree}, {std::string("TAVRO_FIX_FAULT=") + f.fault});
        EXPECT_EQ(run.exit_code, 2) << run.out;
        EXPECT_EQ(run.out.rfind(FIX_LINES, 0), 0u) << run.out;
        EXPECT_TRUE(has_line(run, f.line)) << run.out;
        EXPECT_EQ(has_line(run, UNCHANGED), f.left == &OLD) << run.out;
        // No report follows a write that failed.
        EXPECT_FALSE(has_line(run, "The card as it is now:")) << run.out;
        FolderState state = folder_state(card.start);
        expect_whole(state, *f.left, f.backups);
        EXPECT_EQ(state.count(RULES_TEMPORARY) + state.count(BACKUP_TEMPORARY), 0u) << names_in(state);
    }
}

struct Kill {
    const char *what;
    const char *fault;
    const std::string *left;  // tavro.conf after the kill
    const char *leftover;     // the temporary file it leaves, or nullptr
    size_t backups;
    int check_exit;           // a plain check's, after the kill
};

const Kill KILLS[] = {
    {"a kill at the backup's move", "rename_noreplace 1 kill", &OLD, "tavro.conf.tavro-check-bak", 0, 1},
    {"a kill at the rename", "rename 1 kill", &OLD, "tavro.conf.tavro-check-new", 1, 1},
    {"a kill just after the rename", "rename 1 kill_after", &NEW, nullptr, 1, 0},
};

TEST(CheckFixFaults, AKillLeavesOneWholeFileAndTheNextFixEndsTheJob)
{
    for (const Kill &k : KILLS) {
        SCOPED_TRACE(std::string(k.what) + " (" + k.fault + ")");
        Card card;
        CheckRun run =
            run_checker(TAVRO_CHECK_FAULTY, {"--fix", card.start, card.tree}, {std::string("TAVRO_FIX_FAULT=") + k.fault});
        EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGKILL) << run.status << run.out;
        // The diff was out before the first byte was written.
        EXPECT_EQ(run.out.rfind(FIX_LINES, 0), 0u) << run.out;
        FolderState state = folder_state(card.start);
        expect_whole(state, *k.left, k.backups);
        for (const std::string &temporary : {RULES_TEMPORARY, BACKUP_TEMPORARY})
            EXPECT_EQ(state.count(temporary), k.leftover != nullptr && k.leftover == temporary)
                << names_in(state);

        CheckRun check = run_check({card.start, card.tree});
        EXPECT_EQ(check.exit_code, k.check_exit) << check.out;
        size_t told = 0;
        for (const std::string &warning : check.warnings)
            told += warning.find("left by a tavro-check --fix that was cut off") != std::string::npos;
        EXPECT_EQ(told, k.leftover != nullptr ? 1u : 0u) << check.out;

        CheckRun again = run_check({"--fix", card.start, card.tree});
        EXPECT_EQ(again.exit_code, 0) << again.out;
        if (k.leftover != nullptr) {
            EXPECT_TRUE(has_line(again, "Removed " + std::string(k.leftover) + ", left by a run that was cut off."))
                << again.out;
        }
        FolderState end = folder_state(card.start);
        // One backup: the killed run's, which holds the same old bytes, or
        // this run's where the first made none.
        expect_whole(end, NEW, 1);
        EXPECT_EQ(end.count(RULES_TEMPORARY) + end.count(BACKUP_TEMPORARY), 0u) << names_in(end);
    }
}

// The diff, then the line of the failure, then what tavro.conf holds.
void expect_failed_write(const CheckRun &run, const std::string &line)
{
    EXPECT_EQ(run.exit_code, 2) << run.out;
    EXPECT_EQ(run.out.rfind(FIX_LINES, 0), 0u) << run.out;
    EXPECT_NE(run.out.find(line + "\n" + UNCHANGED + "\n"), std::string::npos) << run.out;
}

TEST(CheckFixFaults, AFullFatCard)
{
    TempDir work;
    FatCard card;
    if (!card.make(work, {{"tavro.conf", OLD}})) {
        if (skip_or_fail(card.trouble))
            GTEST_SKIP() << card.trouble.why;
        return;
    }
    // fusefat answers a full card with EPERM, not ENOSPC.
    ASSERT_NE(fill_up(card.dir, 0), 0);
    CheckRun run = run_check({"--fix", card.dir});
    expect_failed_write(run,
                        "Could not write tavro.conf.tavro-check-bak: the card may be full (Operation not permitted).");
    ASSERT_TRUE(card.remount()) << card.trouble.why;
    FolderState state = folder_state(card.mount->dir);
    state.erase("filler");
    expect_whole(state, OLD, 0);
    EXPECT_EQ(state.size(), 1u) << names_in(state);
}

TEST(CheckFixFaults, AReadOnlyCard)
{
    Card card;
    FolderState before = folder_state(card.start);
    ChildResult child;
    std::string why_not;
    bool made = in_private_mounts(
        [&]() -> int {
            if (mount(card.start.c_str(), card.start.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
                mount(nullptr, card.start.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
                return 119;
            CheckRun run = run_check({"--fix", card.start, card.tree});
            printf("%s", run.out.c_str());
            return run.exit_code;
        },
        &child, &why_not);
    if (!made)
        GTEST_SKIP() << why_not;
    ASSERT_NE(child.exit_code(), 119) << "the card could not be bound read-only";
    CheckRun run;
    run.exit_code = child.exit_code();
    run.out = child.out;
    expect_failed_write(run, "Could not create tavro.conf.tavro-check-bak: the card is read-only: is its lock switch on? "
        "(Read-only file system).");
    FolderState after = folder_state(card.start);
    expect_whole(after, OLD, 0);
    EXPECT_EQ(after.size(), before.size()) << names_in(after);
}

}  // namespace
