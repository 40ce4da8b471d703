// The writer of --fix on a plain folder: what it refuses to write, the
// backup names it takes (case-blind, as FAT clashes), a leftover from a
// cut-off run, a second run with nothing to do, and the mode kept.
#include "fix_probe.h"

#include "temp_tree.h"

#include <gtest/gtest.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

const std::string OLD = "gpe ./run-gpe.sh\n";
const std::string NEW = "gpe ./run-gpe.sh\nsh ./run-sh.sh\n";

std::string bytes_of(const FolderState &state, const std::string &name)
{
    auto found = state.find(name);
    return found == state.end() ? "(none)" : found->second.bytes;
}

struct Refusal {
    const char *what;
    void (*make)(const TempDir &card);
    const char *line;
    const char *read = nullptr;  // the bytes the fix read, when not tavro.conf's
};

void all_backups_taken(const TempDir &card)
{
    write_file(card / "tavro.conf", OLD);
    write_file(card / "tavro.conf.bak", "1");
    for (int n = 2; n <= 99; n++)
        write_file(card / ("tavro.conf.bak" + std::to_string(n)), std::to_string(n));
}

const Refusal REFUSALS[] = {
    {"a symbolic link",
     [](const TempDir &card) {
         write_file(card / "rules", OLD);
         make_symlink("rules", card / "tavro.conf");
     },
     "tavro.conf not written: it is a symbolic link; fix the file it points to instead."},
    {"a hard link",
     [](const TempDir &card) {
         write_file(card / "tavro.conf", OLD);
         if (link((card / "tavro.conf").c_str(), (card / "rules").c_str()) != 0)
             throw std::runtime_error("link");
     },
     "tavro.conf not written: it has 2 names (hard links), and only this one would get the new bytes."},
    {"a FIFO",
     [](const TempDir &card) {
         if (mkfifo((card / "tavro.conf").c_str(), 0644) != 0)
             throw std::runtime_error("mkfifo");
     },
     "tavro.conf not written: it is a FIFO, not a regular file."},
    {"a folder", [](const TempDir &card) { make_dir(card / "tavro.conf"); },
     "tavro.conf not written: it is a folder, not a regular file."},
    {"missing", [](const TempDir &) {}, "tavro.conf not written: it is missing.", ""},
    {"changed since it was read", [](const TempDir &card) { write_file(card / "tavro.conf", OLD + "#"); },
     "tavro.conf not written: it changed since it was read; check it again.", OLD.c_str()},
    {"a folder where the new bytes go",
     [](const TempDir &card) {
         write_file(card / "tavro.conf", OLD);
         make_dir(card / "tavro.conf.new");
     },
     "tavro.conf not written: tavro.conf.new is in the way, and no run of tavro-check left it there; move it "
     "away."},
    {"every backup name taken", all_backups_taken,
     "tavro.conf not written: tavro.conf.bak to tavro.conf.bak99 are all taken; move old backups off the card."},
};

TEST(FixFiles, WhatIsNotWrittenIsLeftAsItWas)
{
    for (const Refusal &r : REFUSALS) {
        SCOPED_TRACE(r.what);
        TempDir card;
        r.make(card);
        FolderState before = folder_state(card.path);
        std::string read = r.read == nullptr ? "" : r.read;
        ProbeRun run = run_probe(card.path, NEW, {}, r.read == nullptr ? nullptr : &read);
        EXPECT_EQ(run.exit_code, 2) << joined(run);
        EXPECT_EQ(run.result, "refused");
        EXPECT_EQ(run.lines, std::vector<std::string>{r.line}) << joined(run);
        FolderState after = folder_state(card.path);
        EXPECT_TRUE(same_folder(before, after)) << "before: " << names_in(before) << "\nafter: " << names_in(after);
    }
}

TEST(FixFiles, ASecondRunWritesNothing)
{
    TempDir card;
    write_file(card / "tavro.conf", OLD);
    ProbeRun first = run_probe(card.path, NEW);
    EXPECT_EQ(first.result, "written") << joined(first);
    EXPECT_EQ(first.lines, (std::vector<std::string>{
                               "Backed up tavro.conf as tavro.conf.bak.", "Wrote the new tavro.conf.",
                               "Eject the card before pulling it out: until then the new tavro.conf may not be on it."}))
        << joined(first);
    FolderState once = folder_state(card.path);
    EXPECT_EQ(bytes_of(once, "tavro.conf"), NEW);
    EXPECT_EQ(bytes_of(once, "tavro.conf.bak"), OLD);
    EXPECT_EQ(once.size(), 2u) << names_in(once);

    ProbeRun second = run_probe(card.path, NEW);
    EXPECT_EQ(second.exit_code, 0) << joined(second);
    EXPECT_EQ(second.result, "not needed");
    EXPECT_EQ(second.lines, std::vector<std::string>{"tavro.conf needs no change; nothing written."});
    // The same inode too: not even the same bytes written again.
    EXPECT_TRUE(same_folder(once, folder_state(card.path))) << names_in(folder_state(card.path));
}

struct Backups {
    const char *what;
    std::vector<std::string> there;  // backups already on the card
    const char *taken;               // the name the new backup gets
    const char *line;
};

const Backups BACKUPS[] = {
    {"a card's second fix", {"tavro.conf.bak"}, "tavro.conf.bak2",
     "Backed up tavro.conf as tavro.conf.bak2 (tavro.conf.bak is taken)."},
    {"the name in capitals", {"TAVRO.CONF.BAK"}, "tavro.conf.bak2",
     "Backed up tavro.conf as tavro.conf.bak2 (TAVRO.CONF.BAK is taken)."},
    {"two, in mixed case", {"Tavro.conf.bak", "tavro.conf.BAK2"}, "tavro.conf.bak3",
     "Backed up tavro.conf as tavro.conf.bak3 (Tavro.conf.bak and tavro.conf.BAK2 are taken)."},
    {"four", {"tavro.conf.bak", "tavro.conf.bak2", "tavro.conf.bak3", "TAVRO.CONF.BAK4"}, "tavro.conf.bak5",
     "Backed up tavro.conf as tavro.conf.bak5 (tavro.conf.bak to TAVRO.CONF.BAK4 are taken)."},
    {"a gap before the last", {"tavro.conf.bak2"}, "tavro.conf.bak", "Backed up tavro.conf as tavro.conf.bak."},
};

TEST(FixFiles, ABackupNeverGoesOverAnotherInAnyCase)
{
    for (const Backups &b : BACKUPS) {
        SCOPED_TRACE(b.what);
        TempDir card;
        write_file(card / "tavro.conf", OLD);
        for (const std::string &name : b.there)
            write_file(card / name, "kept: " + name);
        ProbeRun run = run_probe(card.path, NEW);
        EXPECT_EQ(run.result, "written") << joined(run);
        EXPECT_EQ(run.lines.at(0), b.line) << joined(run);
        FolderState state = folder_state(card.path);
        EXPECT_EQ(bytes_of(state, b.taken), OLD);
        EXPECT_EQ(bytes_of(state, "tavro.conf"), NEW);
        for (const std::string &name : b.there)
            EXPECT_EQ(bytes_of(state, name), "kept: " + name);
        EXPECT_EQ(state.size(), b.there.size() + 2) << names_in(state);
    }
}

TEST(FixFiles, ABackupNameHeldByADanglingLinkIsPassedOver)
{
    TempDir card;
    write_file(card / "tavro.conf", OLD);
    make_symlink("elsewhere", card / "tavro.conf.bak");
    ProbeRun run = run_probe(card.path, NEW);
    EXPECT_EQ(run.result, "written") << joined(run);
    EXPECT_EQ(run.lines.at(0), "Backed up tavro.conf as tavro.conf.bak2 (tavro.conf.bak is taken).");
    FolderState state = folder_state(card.path);
    EXPECT_EQ(bytes_of(state, "tavro.conf.bak2"), OLD);
    EXPECT_EQ(state.count("elsewhere"), 0u) << "the link was followed";
}

TEST(FixFiles, TheLeftoverOfACutOffRunIsToldAndRemoved)
{
    TempDir card;
    write_file(card / "tavro.conf", OLD);
    EXPECT_EQ(probe_leftover(card.path), "none");
    write_file(card / "tavro.conf.new", "gpe ./ru");
    EXPECT_EQ(probe_leftover(card.path), "leftover");
    ProbeRun run = run_probe(card.path, NEW);
    EXPECT_EQ(run.result, "written") << joined(run);
    EXPECT_EQ(run.lines.at(0), "Removed tavro.conf.new, left by a run that was cut off.");
    EXPECT_EQ(probe_leftover(card.path), "none");
    EXPECT_EQ(read_file(card / "tavro.conf"), NEW);
}

TEST(FixFiles, ATavroConfLongerThanOneReadIsComparedWhole)
{
    TempDir card;
    std::string old_bytes;
    while (old_bytes.size() < 200000)
        old_bytes += "gpe ./run-gpe.sh\n";
    write_file(card / "tavro.conf", old_bytes);
    ProbeRun run = run_probe(card.path, NEW);
    EXPECT_EQ(run.result, "written") << joined(run);
    EXPECT_EQ(read_file(card / "tavro.conf.bak"), old_bytes);
    EXPECT_EQ(read_file(card / "tavro.conf"), NEW);
}

struct Place {
    const char *what;
    std::string (*folder)();  // "" when this machine has none
};

std::string made_from(std::string pattern)
{
    return mkdtemp(&pattern[0]) == nullptr ? "" : pattern;
}

std::string in_temporary_folder()
{
    const char *tmp = getenv("TMPDIR");
    return made_from(std::string(tmp != nullptr ? tmp : "/tmp") + "/tavro-fix-XXXXXX");
}

// /dev/shm, where it is a tmpfs.
std::string on_tmpfs()
{
    struct statfs fs;
    if (statfs("/dev/shm", &fs) != 0 || fs.f_type != TMPFS_MAGIC)
        return "";
    return made_from("/dev/shm/tavro-fix-XXXXXX");
}

const Place PLACES[] = {
    {"the tests' temporary folder", in_temporary_folder},
    {"tmpfs", on_tmpfs},
};

TEST(FixFiles, TheModeIsKeptWhereTheFileSystemKeepsIt)
{
    // 0664 and 0606 are more than umask 022 lets a new file have.
    std::string missing;
    for (const Place &place : PLACES) {
        for (unsigned mode : {0640u, 0664u, 0606u}) {
            SCOPED_TRACE(std::string(place.what) + ", mode " + std::to_string(mode));
            std::string card = place.folder();
            if (card.empty()) {
                missing += std::string(" ") + place.what;
                continue;
            }
            write_file(card + "/tavro.conf", OLD, mode);
            ProbeRun run = run_probe(card, NEW);
            EXPECT_EQ(run.result, "written") << joined(run);
            FolderState state = folder_state(card);
            EXPECT_EQ(state["tavro.conf"].mode & 07777, mode);
            EXPECT_EQ(state["tavro.conf.bak"].mode & 07777, mode);
            remove_tree(card);
        }
    }
    if (!missing.empty())
        GTEST_SKIP() << "no folder here on:" << missing;
}

}  // namespace
