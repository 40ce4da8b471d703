// The writer of --fix on cards that fight back: a FAT image (mtools,
// fusefat) and a size-limited tmpfs filled nearly full, a read-only card,
// a FAT card with TAVRO.CONF.BAK on it, fusefat's refused chmod, and two
// runs at once on a FAT card, where the lock is FUSE's.
#include "fix_probe.h"

#include "fs_images.h"
#include "temp_tree.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Two 2 KiB clusters of the small FAT image; the new bytes need twenty.
const std::string OLD = std::string(3000, '#') + "\ngpe ./run-gpe.sh\n";
const std::string NEW = std::string(40000, '#') + "\ngpe ./run-gpe.sh\nsh ./run-sh.sh\n";

std::string bytes_of(const FolderState &state, const std::string &name)
{
    auto found = state.find(name);
    return found == state.end() ? "(none)" : found->second.bytes;
}

struct Full {
    const char *what;
    off_t spare;       // bytes given back after filling
    bool backup_made;  // the old bytes fit, the new ones do not
    const char *failed_at;
};

const Full FULL[] = {
    {"no room for the backup", 0, false, "Could not write tavro.conf.tavro-check-bak: "},
    {"room for the backup, not for the new bytes", 8192, true, "Could not write tavro.conf.tavro-check-new: "},
};

// After a write that failed on a full card: the line, and tavro.conf old.
void expect_full(const Full &f, const ProbeRun &run, FolderState state)
{
    state.erase("filler");
    EXPECT_EQ(run.exit_code, 2) << joined(run);
    EXPECT_EQ(run.result, "failed");
    EXPECT_TRUE(says(run, f.failed_at)) << joined(run);
    EXPECT_TRUE(says(run, ": the card may be full (")) << joined(run);
    EXPECT_TRUE(says(run, "tavro.conf is unchanged.")) << joined(run);
    EXPECT_EQ(bytes_of(state, "tavro.conf"), OLD);
    EXPECT_EQ(bytes_of(state, "tavro.conf.bak"), f.backup_made ? OLD : "(none)");
    EXPECT_EQ(state.count("tavro.conf.tavro-check-new"), 0u);
    EXPECT_EQ(state.size(), f.backup_made ? 2u : 1u) << names_in(state);
}

TEST(FixCards, AFullFatCard)
{
    for (const Full &f : FULL) {
        SCOPED_TRACE(f.what);
        TempDir work;
        FatCard card;
        if (!card.make(work, {{"tavro.conf", OLD}})) {
            if (skip_or_fail(card.trouble))
                GTEST_SKIP() << card.trouble.why;
            return;
        }
        // fusefat answers a full card with EPERM, not ENOSPC.
        EXPECT_NE(fill_up(card.dir, f.spare), 0);
        ProbeRun run = run_probe(card.dir, NEW);
        ASSERT_TRUE(card.remount()) << card.trouble.why;
        expect_full(f, run, folder_state(card.mount->dir));
    }
}

TEST(FixCards, TavroConfBakInCapitalsOnAFatCardIsKept)
{
    TempDir work;
    FatCard card;
    if (!card.make(work, {{"tavro.conf", OLD}, {"TAVRO.CONF.BAK", "an older backup\n"}})) {
        if (skip_or_fail(card.trouble))
            GTEST_SKIP() << card.trouble.why;
        return;
    }
    // FAT takes either spelling for the same name.
    struct stat st;
    EXPECT_EQ(stat((card.dir + "/tavro.conf.bak").c_str(), &st), 0);
    ProbeRun run = run_probe(card.dir, NEW);
    EXPECT_EQ(run.exit_code, 0) << joined(run);
    EXPECT_EQ(run.lines.at(0), "Backed up tavro.conf as tavro.conf.bak2 (TAVRO.CONF.BAK is taken).");
    ASSERT_TRUE(card.remount()) << card.trouble.why;
    FolderState state = folder_state(card.mount->dir);
    EXPECT_EQ(bytes_of(state, "TAVRO.CONF.BAK"), "an older backup\n");
    EXPECT_EQ(bytes_of(state, "tavro.conf.bak2"), OLD);
    EXPECT_EQ(bytes_of(state, "tavro.conf"), NEW);
    EXPECT_EQ(state.size(), 3u) << names_in(state);
}

TEST(FixCards, AFatCardThatRefusesChmodIsWrittenAllTheSame)
{
    TempDir work;
    FatCard card;
    if (!card.make(work, {{"tavro.conf", OLD}})) {
        if (skip_or_fail(card.trouble))
            GTEST_SKIP() << card.trouble.why;
        return;
    }
    // What the writer meets: fusefat keeps no modes and says ENOSYS.
    errno = 0;
    EXPECT_NE(chmod((card.dir + "/tavro.conf").c_str(), 0640), 0);
    EXPECT_EQ(errno, ENOSYS);
    ProbeRun run = run_probe(card.dir, NEW);
    EXPECT_EQ(run.exit_code, 0) << joined(run);
    EXPECT_EQ(run.result, "written");
    ASSERT_TRUE(card.remount()) << card.trouble.why;
    FolderState state = folder_state(card.mount->dir);
    EXPECT_EQ(bytes_of(state, "tavro.conf"), NEW);
    EXPECT_EQ(bytes_of(state, "tavro.conf.bak"), OLD);
}

// flock on a FUSE mount is the kernel's own, kept on this machine: a run
// stopped on its way keeps a second one out there too.
TEST(FixCards, OnAFatCardASecondRunWhileTheFirstIsAtWorkIsRefused)
{
    TempDir work;
    FatCard card;
    if (!card.make(work, {{"tavro.conf", OLD}})) {
        if (skip_or_fail(card.trouble))
            GTEST_SKIP() << card.trouble.why;
        return;
    }
    StoppedRun first;
    ASSERT_TRUE(first.start(probe_argv(card.dir, NEW, first.files), {"TAVRO_FIX_FAULT=rename 1 stop"}));
    ProbeRun second = run_probe(card.dir, NEW);
    EXPECT_EQ(second.exit_code, 2) << joined(second);
    EXPECT_EQ(second.lines, std::vector<std::string>{"tavro.conf not written: another tavro-check --fix is at work on "
                                                     "this folder; run --fix again once it has ended."})
        << joined(second);
    ProbeRun rest = probe_result(first.finish());
    EXPECT_EQ(rest.result, "written") << joined(rest);
    EXPECT_FALSE(says(rest, "No lock")) << joined(rest);
    ASSERT_TRUE(card.remount()) << card.trouble.why;
    FolderState state = folder_state(card.mount->dir);
    EXPECT_EQ(bytes_of(state, "tavro.conf"), NEW);
    EXPECT_EQ(bytes_of(state, "tavro.conf.bak"), OLD);
    EXPECT_EQ(state.size(), 2u) << names_in(state);
}

// Exit codes of a child whose card could not be made.
const int NOT_MOUNTED = 119, NOT_FILLED = 118;

// In a mount namespace of its own: tavro.conf at work/card, `mount_card`
// run on that folder, the card filled up but for `spare` bytes (unless
// spare is negative), the probe run, and the folder copied to work/after
// for the test to look at.
ProbeRun on_private_card(const TempDir &work, bool (*mount_card)(const std::string &dir), off_t spare,
                         std::string *why_not)
{
    std::string card = work / "card";
    make_dir(card);
    make_dir(work / "after");
    write_file(card + "/tavro.conf", OLD);
    ChildResult child;
    bool made = in_private_mounts(
        [&]() -> int {
            if (!mount_card(card))
                return NOT_MOUNTED;
            if (spare >= 0 && fill_up(card, spare) == 0)
                return NOT_FILLED;
            ProbeRun run = run_probe(card, NEW);
            copy_folder(card, work / "after");
            printf("%s", run.out.c_str());
            return run.exit_code;
        },
        &child, why_not);
    if (!made)
        return ProbeRun();
    EXPECT_NE(child.exit_code(), NOT_MOUNTED) << "the card could not be mounted: " << strerror(errno);
    EXPECT_NE(child.exit_code(), NOT_FILLED) << "the card could not be filled";
    EXPECT_NE(child.exit_code(), 120) << child.out;
    return probe_result(child);
}

// The folder's tavro.conf moved onto a tmpfs of its own.
bool tmpfs_with(const std::string &dir, const char *options)
{
    std::string old = read_file(dir + "/tavro.conf");
    if (mount("tavro-fix", dir.c_str(), "tmpfs", 0, options) != 0)
        return false;
    write_file(dir + "/tavro.conf", old);
    return true;
}

TEST(FixCards, AFullTmpfs)
{
    for (const Full &f : FULL) {
        SCOPED_TRACE(f.what);
        TempDir work;
        std::string why_not;
        ProbeRun run = on_private_card(
            work, [](const std::string &dir) { return tmpfs_with(dir, "size=64k,mode=0755"); }, f.spare, &why_not);
        if (!why_not.empty())
            GTEST_SKIP() << why_not;
        expect_full(f, run, folder_state(work / "after"));
    }
}

struct ReadOnly {
    const char *what;
    bool (*mount_card)(const std::string &dir);
};

const ReadOnly READ_ONLY[] = {
    {"a tmpfs remounted read-only",
     [](const std::string &dir) {
         return tmpfs_with(dir, "size=64k,mode=0755") &&
                mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
     }},
    {"a folder bound read-only",
     [](const std::string &dir) {
         return mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
                mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
     }},
};

TEST(FixCards, AReadOnlyCard)
{
    for (const ReadOnly &r : READ_ONLY) {
        SCOPED_TRACE(r.what);
        TempDir work;
        std::string why_not;
        ProbeRun run = on_private_card(work, r.mount_card, -1, &why_not);
        if (!why_not.empty())
            GTEST_SKIP() << why_not;
        EXPECT_EQ(run.exit_code, 2) << joined(run);
        EXPECT_EQ(run.result, "failed");
        EXPECT_EQ(run.lines, (std::vector<std::string>{"Could not create tavro.conf.tavro-check-bak: the card is read-only: is its lock switch on? "
        "(Read-only file system).",
                                                       "tavro.conf is unchanged."}))
            << joined(run);
        FolderState state = folder_state(work / "after");
        EXPECT_EQ(bytes_of(state, "tavro.conf"), OLD);
        EXPECT_EQ(state.size(), 1u) << names_in(state);
    }
}

}  // namespace
