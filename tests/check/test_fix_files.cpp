// The writer of --fix on a plain folder: what it refuses to write (a
// read-only tavro.conf among it), the backup names it takes (case-blind,
// as FAT clashes, up to the 99th) and the backup it keeps, a leftover from
// a cut-off run and the owner's files that look like one, a second run
// with nothing to do, and the mode kept.
#include "fix_probe.h"

#include "child.h"
#include "temp_tree.h"

#include <gtest/gtest.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

// OLD is what tavro.conf holds before a run, NEW the text the run is asked to write. NEW is OLD
// with one line added, so the two share their beginning and only a comparison to the end tells
// them apart.
const std::string OLD = "gpe ./run-gpe.sh\n";
const std::string NEW = "gpe ./run-gpe.sh\nsh ./run-sh.sh\n";

// A name that is not in the folder gives "(none)", which no test here writes into a file, so a
// missing file fails the comparison with a readable value and not with an exception.
std::string bytes_of(const FolderState &state, const std::string &name)
{
    auto found = state.find(name);
    return found == state.end() ? "(none)" : found->second.bytes;
}

// One state of the card in which nothing may be written: make builds it in an empty folder, and
// line is the whole output expected, not just its beginning.
struct Refusal {
    const char *what;
    void (*make)(const TempDir &card);
    const char *line;
    const char *read = nullptr;  // the bytes the fix read, when not tavro.conf's
};

// The first backup name has no number and the next is bak2, so this one file and the loop over 2
// to 99 make 99 names. Their bytes, "1" to "99", must differ from OLD: a backup that already holds
// the old bytes is reused, as the KEPT rows show, and the run would then write where this row
// expects a refusal.
void all_backups_taken(const TempDir &card)
{
    write_file(card / "tavro.conf", OLD);
    write_file(card / "tavro.conf.bak", "1");
    for (int n = 2; n <= 99; n++)
        write_file(card / ("tavro.conf.bak" + std::to_string(n)), std::to_string(n));
}

// The row "changed since it was read" takes OLD.c_str() while this table is being initialised.
// That works because OLD is defined above it in the same file, and such objects are initialised in
// the order they are written. The pointer stays good as long as OLD is not modified.
const Refusal REFUSALS[] = {
    {"a symbolic link",
     [](const TempDir &card) {
         // The link's target is a relative name, so it leads to the file beside it. That file is
         // in the folder snapshots too, so writing through the link would show as a change of
         // "rules".
         write_file(card / "rules", OLD);
         make_symlink("rules", card / "tavro.conf");
     },
     "tavro.conf not written: it is a symbolic link; fix the file it points to instead."},
    {"a hard link",
     [](const TempDir &card) {
         write_file(card / "tavro.conf", OLD);
         // The second name raises the file's link count to 2, the number the message gives. A
         // rename over tavro.conf would part the names: "rules" would keep the old bytes.
         if (link((card / "tavro.conf").c_str(), (card / "rules").c_str()) != 0)
             throw std::runtime_error("link");
     },
     "tavro.conf not written: it has 2 names (hard links), and only this one would get the new bytes."},
    {"a FIFO",
     [](const TempDir &card) {
         // A plain open of a FIFO for reading waits until someone opens it for writing, so code
         // that read first and looked at the kind of file later would hang here and not refuse.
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
         // A regular file of this name counts as the leftover of a cut-off run and is removed, as
         // a later test shows. A folder cannot be one, so it blocks the write.
         make_dir(card / "tavro.conf.tavro-check-new");
     },
     "tavro.conf not written: tavro.conf.tavro-check-new is in the way, and no run of tavro-check left it there; "
     "move it away."},
    {"a symbolic link where the backup is made",
     [](const TempDir &card) {
         write_file(card / "tavro.conf", OLD);
         // The link points at tavro.conf itself: a backup written through it would go over the
         // very file that is to be backed up.
         make_symlink("tavro.conf", card / "tavro.conf.tavro-check-bak");
     },
     "tavro.conf not written: tavro.conf.tavro-check-bak is in the way, and no run of tavro-check left it there; "
     "move it away."},
    {"a second name of another file where the new bytes go",
     [](const TempDir &card) {
         write_file(card / "tavro.conf", OLD);
         write_file(card / "draft", NEW);
         // The bytes equal NEW, so by content the file could pass for a finished temporary file.
         // What tells it apart is its second name, "draft", which belongs to the owner.
         if (link((card / "draft").c_str(), (card / "tavro.conf.tavro-check-new").c_str()) != 0)
             throw std::runtime_error("link");
     },
     "tavro.conf not written: tavro.conf.tavro-check-new is in the way, and no run of tavro-check left it there; "
     "move it away."},
    {"read-only", [](const TempDir &card) { write_file(card / "tavro.conf", OLD, 0444); },
     "tavro.conf not written: it is read-only; make it writable (chmod u+w, or clear its read-only attribute) and "
     "run --fix again."},
    {"every backup name taken", all_backups_taken,
     "tavro.conf not written: tavro.conf.bak to tavro.conf.bak99 are all taken; move old backups off the card."},
};

// Each row gets a folder of its own and is held to three things: exit code 2 with the result
// "refused", exactly one line of output, and a folder equal to the snapshot. The last also catches
// a backup or temporary file made before the refusal.
TEST(FixFiles, WhatIsNotWrittenIsLeftAsItWas)
{
    for (const Refusal &r : REFUSALS) {
        SCOPED_TRACE(r.what);
        TempDir card;
        r.make(card);
        // The snapshot has to come after make, which builds the state that must survive, and
        // before the run.
        FolderState before = folder_state(card.path);
        std::string read = r.read == nullptr ? "" : r.read;
        // A null pointer and an empty string differ here. With null the probe goes by tavro.conf's
        // own bytes; the row "missing" passes "" because there is no file to read, and "changed
        // since it was read" passes OLD while the file holds OLD and a "#".
        ProbeRun run = run_probe(card.path, NEW, {}, r.read == nullptr ? nullptr : &read);
        EXPECT_EQ(run.exit_code, 2) << joined(run);
        EXPECT_EQ(run.result, "refused");
        EXPECT_EQ(run.lines, std::vector<std::string>{r.line}) << joined(run);
        FolderState after = folder_state(card.path);
        EXPECT_TRUE(same_folder(before, after)) << "before: " << names_in(before) << "\nafter: " << names_in(after);
    }
}

// The first run must leave just two files, the new tavro.conf and the backup with the old bytes,
// so no temporary file stays behind. The second is asked for the same text, finds it there and
// must not make another backup.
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

// A run beside backups that already exist. Only the first line of its output is compared with
// line, since the lines after it do not depend on the backup's name.
struct Backups {
    const char *what;
    std::vector<std::string> there;  // backups already on the card
    const char *taken;               // the name the new backup gets
    const char *line;
};

// The new backup takes the first free number, with names compared without regard to case:
// "TAVRO.CONF.BAK" makes it bak2, while a lone bak2 leaves the plain name free and nothing is
// reported as taken. The message names one or two taken backups in full, and shows four or more as
// a range from the first to the last.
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
    {"the 99th, the last name",
     [] {
         std::vector<std::string> there{"tavro.conf.bak"};
         // Stopping at 98 leaves bak99 as the only free name. One more and the run would refuse,
         // as in the row "every backup name taken".
         for (int n = 2; n <= 98; n++)
             there.push_back("tavro.conf.bak" + std::to_string(n));
         return there;
     }(),
     "tavro.conf.bak99", "Backed up tavro.conf as tavro.conf.bak99 (tavro.conf.bak to tavro.conf.bak98 are taken)."},
};

TEST(FixFiles, ABackupNeverGoesOverAnotherInAnyCase)
{
    for (const Backups &b : BACKUPS) {
        SCOPED_TRACE(b.what);
        TempDir card;
        write_file(card / "tavro.conf", OLD);
        // Each file holds its own name, so no two are alike and an overwritten or swapped one
        // shows. None equals OLD, which would make the run reuse it and create no backup.
        for (const std::string &name : b.there)
            write_file(card / name, "kept: " + name);
        ProbeRun run = run_probe(card.path, NEW);
        EXPECT_EQ(run.result, "written") << joined(run);
        // at() throws on an empty list, so a run that printed nothing fails the test, where [0]
        // would read past the end.
        EXPECT_EQ(run.lines.at(0), b.line) << joined(run);
        FolderState state = folder_state(card.path);
        EXPECT_EQ(bytes_of(state, b.taken), OLD);
        EXPECT_EQ(bytes_of(state, "tavro.conf"), NEW);
        for (const std::string &name : b.there)
            EXPECT_EQ(bytes_of(state, name), "kept: " + name);
        // The two added to the count are tavro.conf and the new backup. With two backups there
        // before, the folder must hold 4 names; a fifth would be a forgotten temporary file.
        EXPECT_EQ(state.size(), b.there.size() + 2) << names_in(state);
    }
}

TEST(FixFiles, ABackupNameHeldByADanglingLinkIsPassedOver)
{
    TempDir card;
    write_file(card / "tavro.conf", OLD);
    // The link's target does not exist, so a check that follows links would call the name free,
    // and a write through it would create "elsewhere".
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
    for (const std::string name : {"tavro.conf.tavro-check-new", "tavro.conf.tavro-check-bak"}) {
        // The pointer is both the text the run is told it read and the mark of which case this is.
        // With &NEW the text read equals the text wanted, so the result is "not needed" although
        // the file on the card still holds OLD. The leftover must go in both cases.
        for (const std::string *bytes : {&OLD, &NEW}) {
            SCOPED_TRACE(name + (bytes == &NEW ? ", nothing to write" : ""));
            TempDir card;
            write_file(card / "tavro.conf", OLD);
            EXPECT_EQ(probe_leftover(card.path), "none");
            // Cut off: a part of what it was writing.
            write_file(card / name, "gpe ./ru");
            EXPECT_EQ(probe_leftover(card.path), "leftover");
            // Where the bytes stay, the fix read the new ones.
            ProbeRun run = run_probe(card.path, NEW, {}, bytes);
            EXPECT_EQ(run.result, bytes == &OLD ? "written" : "not needed") << joined(run);
            EXPECT_EQ(run.lines.at(0), "Removed " + name + ", left by a run that was cut off.");
            EXPECT_EQ(probe_leftover(card.path), "none");
        }
    }
}

// With nothing to write, what holds a temporary file's name but no run
// left is named and left, and the run goes on.
TEST(FixFiles, WhatNoRunLeftIsLeftWhereNothingIsWritten)
{
    TempDir card;
    write_file(card / "tavro.conf", NEW);
    // The same folder makes a run refuse with exit code 2 when there is something to write. Here
    // tavro.conf holds NEW already and the temporary name is not needed, so the run reports it and
    // ends with 0.
    make_dir(card / "tavro.conf.tavro-check-new");
    FolderState before = folder_state(card.path);
    ProbeRun run = run_probe(card.path, NEW);
    EXPECT_EQ(run.exit_code, 0) << joined(run);
    EXPECT_EQ(run.result, "not needed");
    EXPECT_EQ(run.lines, (std::vector<std::string>{"Left tavro.conf.tavro-check-new as it is: no run of tavro-check "
                                                   "left it there; move it away before the next --fix.",
                                                   "tavro.conf needs no change; nothing written."}))
        << joined(run);
    EXPECT_TRUE(same_folder(before, folder_state(card.path))) << names_in(folder_state(card.path));
}

// Names an owner may well give a draft or a copy of tavro.conf, the ones
// older builds of --fix used among them: never removed, replaced or
// named, whether the fix writes or not.
TEST(FixFiles, TheOwnersFilesBesideTavroConfAreLeftAlone)
{
    const std::vector<std::string> owners = {"tavro.conf.new", "tavro.conf.bak.new", "tavro.conf.tmp",
                                             "tavro.conf.old", "tavro.conf~"};
    for (const std::string *bytes : {&OLD, &NEW}) {
        SCOPED_TRACE(bytes == &OLD ? "a fix to write" : "nothing to write");
        TempDir card;
        write_file(card / "tavro.conf", *bytes);
        // A draft equal to the fix, and copies equal to the old bytes.
        for (const std::string &name : owners)
            write_file(card / name, name == "tavro.conf.new" ? NEW : OLD);
        FolderState before = folder_state(card.path);
        EXPECT_EQ(probe_leftover(card.path), "none");
        ProbeRun run = run_probe(card.path, NEW);
        EXPECT_EQ(run.exit_code, 0) << joined(run);
        for (const std::string &name : owners) {
            // Where the run speaks of a file in the way or left over, a space or a comma follows
            // its name ("Left X as it is", "Removed X, left by"), so both forms are searched for.
            EXPECT_FALSE(says(run, name + " ")) << joined(run);
            EXPECT_FALSE(says(run, name + ",")) << joined(run);
            FolderState after = folder_state(card.path);
            // This has to stop the test before the lines below: after[name] on a missing name
            // would insert an empty entry and compare that.
            ASSERT_EQ(after.count(name), 1u) << name << " is gone";
            // Equal bytes are not enough: a file removed and written again with the same content
            // would pass that check, but normally not this one.
            EXPECT_EQ(after[name].inode, before[name].inode) << name;
            EXPECT_EQ(after[name].bytes, before[name].bytes) << name;
        }
    }
}

struct Kept {
    const char *what;
    void (*make)(const TempDir &card);  // the backups beside tavro.conf, which holds OLD
    const char *line;                   // the first line of the run
    const char *made;                   // the new backup, or nullptr where one is kept
};

// A backup is reused only when it is a regular file with one name and exactly the old bytes. The
// row "only the beginning of them" lacks just OLD's final newline, so a comparison that ended with
// the shorter text would wrongly accept it.
const Kept KEPT[] = {
    {"tavro.conf.bak holds the old bytes", [](const TempDir &card) { write_file(card / "tavro.conf.bak", OLD); },
     "tavro.conf's backup is tavro.conf.bak, which holds the same bytes already.", nullptr},
    {"a later one, in capitals",
     [](const TempDir &card) {
         write_file(card / "tavro.conf.bak", "an older text\n");
         // bak2 is missing on purpose: the search for a backup with the same bytes must go on past
         // the first free name to find BAK3.
         write_file(card / "TAVRO.CONF.BAK3", OLD);
     },
     "tavro.conf's backup is TAVRO.CONF.BAK3, which holds the same bytes already.", nullptr},
    {"all 99 names taken, one with the old bytes",
     [](const TempDir &card) {
         // With every name taken a run would normally refuse. Number 57 holds OLD, so no new name
         // is needed and the write goes ahead. For n = 1 the name gets no number.
         for (int n = 1; n <= 99; n++)
             write_file(card / ("tavro.conf.bak" + (n == 1 ? "" : std::to_string(n))), n == 57 ? OLD : "other\n");
     },
     "tavro.conf's backup is tavro.conf.bak57, which holds the same bytes already.", nullptr},
    {"only the beginning of them",
     [](const TempDir &card) { write_file(card / "tavro.conf.bak", OLD.substr(0, OLD.size() - 1)); },
     "Backed up tavro.conf as tavro.conf.bak2 (tavro.conf.bak is taken).", "tavro.conf.bak2"},
    // Another name could change a hard link's bytes, and a symbolic
    // link's file is elsewhere.
    {"a hard link to a copy",
     [](const TempDir &card) {
         write_file(card / "copy", OLD);
         if (link((card / "copy").c_str(), (card / "tavro.conf.bak").c_str()) != 0)
             throw std::runtime_error("link");
     },
     "Backed up tavro.conf as tavro.conf.bak2 (tavro.conf.bak is taken).", "tavro.conf.bak2"},
    {"a symbolic link to a copy",
     [](const TempDir &card) {
         write_file(card / "copy", OLD);
         make_symlink("copy", card / "tavro.conf.bak");
     },
     "Backed up tavro.conf as tavro.conf.bak2 (tavro.conf.bak is taken).", "tavro.conf.bak2"},
};

// One backup for each old text: a second fix of the same bytes (after a
// rename that failed, or tavro.conf put back from its backup) names the
// backup that holds them.
TEST(FixFiles, ABackupWithTheSameBytesIsKeptNotMadeAgain)
{
    for (const Kept &k : KEPT) {
        SCOPED_TRACE(k.what);
        TempDir card;
        write_file(card / "tavro.conf", OLD);
        k.make(card);
        FolderState before = folder_state(card.path);
        ProbeRun run = run_probe(card.path, NEW);
        EXPECT_EQ(run.result, "written") << joined(run);
        EXPECT_EQ(run.lines.at(0), k.line) << joined(run);
        FolderState after = folder_state(card.path);
        EXPECT_EQ(bytes_of(after, "tavro.conf"), NEW);
        // Where made is null nothing is taken out of the snapshot, so a backup made in spite of
        // the one kept shows up as an extra name in the comparison below.
        if (k.made != nullptr) {
            EXPECT_EQ(bytes_of(after, k.made), OLD);
            after.erase(k.made);
        }
        // The rest as it was, but tavro.conf.
        after.erase("tavro.conf");
        // tavro.conf has to leave both snapshots, as its bytes are meant to change; all other
        // files must match.
        before.erase("tavro.conf");
        EXPECT_TRUE(same_folder(before, after)) << names_in(after);
    }
}

TEST(FixFiles, ATavroConfLongerThanOneReadIsComparedWhole)
{
    TempDir card;
    std::string old_bytes;
    // The line is 17 bytes long, so the loop ends after 11765 of them, at 200005 bytes. The aim is
    // a size that one read of a usual buffer does not cover, so a comparison or a backup that
    // stopped after the first piece would fail below.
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

// mkdtemp writes the chosen name over the X's in place, so the pattern is taken by value and
// handed over as a writable buffer. The folder gets mode 0700, and removing it is left to the
// caller.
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
    // /dev/shm can exist without being a tmpfs, so the type of its file system decides and not the
    // path alone.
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
        // Under umask 022 a newly created file asking for 0664 ends up as 0644, and one asking for
        // 0606 as 0604. The run therefore passes only if it sets the mode explicitly, on the new
        // file and on the backup.
        for (unsigned mode : {0640u, 0664u, 0606u}) {
            // to_string prints the mode in decimal, so a failure for 0640 reads "mode 416" and one
            // for 0664 "mode 436".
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
            // The mask drops the bits for the kind of file and keeps the permissions with the
            // set-id and sticky bits.
            EXPECT_EQ(state["tavro.conf"].mode & 07777, mode);
            EXPECT_EQ(state["tavro.conf.bak"].mode & 07777, mode);
            remove_tree(card);
        }
    }
    // The skip comes after the loops, so places that do exist have been checked by then, and a
    // failed check there still counts as a failure.
    if (!missing.empty())
        GTEST_SKIP() << "no folder here on:" << missing;
}

// No write bit for anyone is the owner's "leave it": a rename would put a
// writable file in its place. Also where the running user owns it and
// may rename over it (uid 65534, which root's tests drop to).
TEST(FixFiles, AReadOnlyTavroConfIsNotReplaced)
{
    const std::string line = "tavro.conf not written: it is read-only; make it writable (chmod u+w, or clear its "
                             "read-only attribute) and run --fix again.";
    std::string missing;
    for (const Place &place : PLACES) {
        for (bool as_nobody : {false, true}) {
            // The first four modes have no write bit; 0555 shows that execute bits do not matter.
            // 0644 is the counterpart that must be written under the same conditions, so that a
            // refusal for some other reason cannot pass for this rule.
            for (unsigned mode : {0444u, 0440u, 0400u, 0555u, 0644u}) {
                SCOPED_TRACE(std::string(place.what) + (as_nobody ? ", as nobody" : ", as this user") +
                             ", mode " + std::to_string(mode));
                if (as_nobody && !can_drop_privileges()) {
                    missing += " uid 65534";
                    continue;
                }
                std::string card = place.folder();
                if (card.empty()) {
                    missing += std::string(" ") + place.what;
                    continue;
                }
                write_file(card + "/tavro.conf", OLD, mode);
                // Both must change hands. The folder has mode 0700, so uid 65534 could not enter
                // it otherwise, and renaming needs write permission on the folder, not on the
                // file. The snapshot follows, so the new owner is already in place in it.
                if (as_nobody && (chown(card.c_str(), 65534, 65534) != 0 ||
                                  chown((card + "/tavro.conf").c_str(), 65534, 65534) != 0))
                    throw std::runtime_error("chown");
                FolderState before = folder_state(card);
                ProbeRun run = run_probe(card, NEW, {}, &OLD, as_nobody);
                // 0222 holds the write bits of owner, group and others: 0644 leaves 0200 and is
                // written, 0555 leaves 0 and is refused. The bits have to be looked at themselves,
                // since root may write to a file whatever its mode says.
                if ((mode & 0222) != 0) {
                    // The one with a write bit: what makes the others' refusal.
                    EXPECT_EQ(run.result, "written") << joined(run);
                } else {
                    EXPECT_EQ(run.exit_code, 2) << joined(run);
                    EXPECT_EQ(run.lines, std::vector<std::string>{line}) << joined(run);
                    EXPECT_TRUE(same_folder(before, folder_state(card))) << names_in(folder_state(card));
                }
                remove_tree(card);
            }
        }
    }
    if (!missing.empty())
        GTEST_SKIP() << "not here:" << missing;
}

}  // namespace
