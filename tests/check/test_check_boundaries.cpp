// tavro-check at its edges: a list of ten items and of eleven, twenty
// findings on tavro.conf and twenty-one, the first bytes that make it
// UTF-16, where "#" starts a comment line, the card's mount by name, a
// relative launcher looked at once a folder, odd entries in a folder
// without types, and a NUL byte inside a token.
#include "check_run.h"

#include "fixture_trees.h"
#include "fs_images.h"

#include "child.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string joined(const std::vector<std::string> &items, const std::string &between)
{
    std::string s;
    for (const std::string &item : items)
        s += (s.empty() ? "" : between) + item;
    return s;
}

// The first ten items, then how many more: as a reader counts them.
std::string ten_then_more(const std::vector<std::string> &items, const std::string &between)
{
    std::vector<std::string> first(items.begin(), items.begin() + static_cast<long>(std::min<size_t>(items.size(), 10)));
    std::string line = joined(first, between);
    if (items.size() > 10)
        line += " and " + std::to_string(items.size() - 10) + " more";
    return line;
}

bool holds(const std::vector<std::string> &lines, const std::string &line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

void make_fifo(const std::string &path)
{
    if (mkfifo(path.c_str(), 0644) != 0)
        throw std::runtime_error("mkfifo " + path);
}

const char *const RELATIVE_SHOW = "warning: rule 1 \"txt show\": \"show\" does not start with \"/\", so tavro looks for it in the folder being browsed, and nowhere else";

// --- ten items a line --------------------------------------------------

struct ListKind {
    const char *what;
    // Makes a card whose one list has n items; returns the exact warnings.
    std::vector<std::string> (*build)(const std::string &start, const std::string &tree, int n);
};

const ListKind LIST_KINDS[] = {
    {"folders that lack a relative launcher",
     [](const std::string &start, const std::string &tree, int n) {
         add_rules(start, "txt show\n");
         for (int i = 0; i < n; i++) {
             std::string folder = tree + "/d" + std::to_string(i);
             make_dir(folder);
             write_file(folder + "/a.txt", "");
         }
         // TREE holds folders alone: walked in readdir's order.
         std::vector<std::string> lacking;
         for (const ReadEntry &e : readdir_order(tree))
             if (e.name != "." && e.name != "..")
                 lacking.push_back(e.name + "/show is missing");
         return std::vector<std::string>{RELATIVE_SHOW,
                                         "warning: rule 1 \"txt show\": " + ten_then_more(lacking, ", ")};
     }},
    {"entries dropped past the 255th",
     [](const std::string &start, const std::string &tree, int n) {
         add_rules(start, "run *\n");
         make_dir(tree + "/big");
         // With "." and "..": 255 kept and n dropped.
         for (int i = 0; i < 253 + n; i++)
             write_file(tree + "/big/f" + std::to_string(i), "");
         std::vector<ReadEntry> all = readdir_order(tree + "/big");
         std::vector<std::string> dropped;
         for (size_t i = 255; i < all.size(); i++)
             dropped.push_back("\"" + all[i].name + "\"");
         return std::vector<std::string>{"warning: big/: " + std::to_string(255 + n) +
                                         " entries with . and ..; tavro shows the first 255 that readdir returns "
                                         "and drops " + std::to_string(n) + ": " + ten_then_more(dropped, " ")};
     }},
    {"pairs past the tenth",
     [](const std::string &start, const std::string &, int n) {
         std::string text;
         for (int i = 0; i < 10; i++)
             text += "s" + std::to_string(i) + " /bin/sh\n";
         std::vector<std::string> past;
         for (int i = 0; i < n; i++) {
             text += "p" + std::to_string(i) + " /bin/sh\n";
             past.push_back("line " + std::to_string(11 + i) + " \"p" + std::to_string(i) + " /bin/sh\"");
         }
         add_rules(start, text);
         return std::vector<std::string>{"warning: tavro.conf: " + std::to_string(n) +
                                         " pairs are past the tenth; tavro ignores them: " + ten_then_more(past, " ")};
     }},
};

TEST(CheckBoundaries, AListOfTenEndsOnItsTenthItemAndElevenCountsTheRest)
{
    for (const ListKind &kind : LIST_KINDS)
        for (int n : {10, 11}) {
            SCOPED_TRACE(std::string(kind.what) + ": " + std::to_string(n));
            TempDir start, tree;
            add_font(start.path);
            std::vector<std::string> expected = kind.build(start.path, tree.path, n);
            CheckRun run = run_check({start.path, tree.path});
            EXPECT_EQ(run.warnings, expected) << run.out;
            EXPECT_EQ(run.out.find(" and 0 more"), std::string::npos) << "a list of ten has nothing more to count";
            EXPECT_EQ(run.exit_code, 1);
        }
}

// --- twenty findings on tavro.conf ------------------------------------

// Twenty findings: a first token too long to read, which loses all ten
// pairs, on line 1, and nine lines that begin with "#". A lone last token
// past the tenth pair makes twenty-one.
TEST(CheckBoundaries, TwentyFindingsOnTavroConfAreAllShownAndTheTwentyFirstIsCounted)
{
    const std::string comment = "\" begins like a comment, but tavro has no comments: its words are read as "
                                "suffixes and launchers, and every pair after them shifts: delete the line";
    for (bool lone : {false, true}) {
        SCOPED_TRACE(lone ? "21 findings" : "20 findings");
        std::string text = std::string(600, 'x') + " b\n";
        std::vector<std::string> comments, lost;
        lost.push_back("warning: tavro.conf: line 1: pair 1 \"" + std::string(60, 'x') + "... (600 bytes) b\" is lost");
        for (int k = 2; k <= 10; k++) {
            std::string line = "warning: tavro.conf: line " + std::to_string(k) + ": ";
            text += "#" + std::to_string(k) + " b\n";
            comments.push_back(line + "\"#" + std::to_string(k) + comment);
            lost.push_back(line + "pair " + std::to_string(k) + " \"#" + std::to_string(k) + " b\" is lost");
        }
        if (lone)
            text += "z\n";
        std::vector<std::string> expected = {
            "warning: tavro prints: Stopped reading 'tavro.conf' at a token longer than 511 bytes."};
        expected.insert(expected.end(), comments.begin(), comments.end());
        expected.push_back("warning: tavro.conf: line 1: token 1 has 600 bytes, more than 511; tavro stops reading there");
        expected.insert(expected.end(), lost.begin(), lost.end());
        // Twenty findings after the line tavro prints. The twenty-first, "line 11: last token "z" is past the tenth
        // pair", is the one left out.
        if (lone)
            expected.push_back("warning: tavro.conf: and 1 more problems");

        TempDir card;
        add_font(card.path);
        add_rules(card.path, text);
        CheckRun run = run_check({card.path});
        EXPECT_EQ(run.warnings, expected) << run.out;
        EXPECT_EQ(run.exit_code, 1);
    }
}

// --- what tavro.conf is written in ------------------------------------

TEST(CheckBoundaries, EitherByteOrderMarkOfUtf16IsCalledUtf16)
{
    const std::string tail = "; tavro reads one byte a character, so its rules come out as nonsense and on the "
                             "console no file starts; decoded, it reads \"run *\": save it as plain text (ASCII or "
                             "UTF-8)";
    const std::string utf16 = "warning: tavro.conf: is UTF-16 (Notepad's \"Unicode\")" + tail;
    const std::string nul = "warning: tavro.conf: holds zero bytes (NUL)" + tail;
    struct Encoding {
        const char *what;
        std::string text;
        bool is_utf16;
    };
    const Encoding cases[] = {
        {"little-endian, FF FE", std::string("\xFF\xFEr\0u\0n\0 \0*\0\n\0", 14), true},
        {"big-endian, FE FF", std::string("\xFE\xFF\0r\0u\0n\0 \0*\0\n", 14), true},
        {"NUL bytes without a byte-order mark", std::string("r\0u\0n\0 \0*\0\n\0", 12), false},
    };
    for (const Encoding &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir card;
        add_font(card.path);
        add_rules(card.path, c.text);
        CheckRun run = run_check({card.path});
        EXPECT_EQ(holds(run.warnings, utf16), c.is_utf16) << run.out;
        EXPECT_EQ(holds(run.warnings, nul), !c.is_utf16) << run.out;
    }
}

// --- comment lines ----------------------------------------------------

TEST(CheckBoundaries, OnlyAHashThatStartsALineLooksLikeAComment)
{
    TempDir card;
    add_font(card.path);
    // Line 2's "#view" is a launcher's name, in the middle of its line.
    add_rules(card.path, "run *\ntxt #view\n#a b\n");
    CheckRun run = run_check({card.path});
    EXPECT_EQ(run.rules, (std::vector<std::string>{"rule 1: run *", "rule 2: txt #view", "rule 3: #a b"}));
    EXPECT_EQ(run.warnings,
              std::vector<std::string>{"warning: tavro.conf: line 3: \"#a\" begins like a comment, but tavro has no "
                                       "comments: its words are read as suffixes and launchers, and every pair "
                                       "after them shifts: delete the line"})
        << run.out;
    EXPECT_EQ(run.exit_code, 1);
}

// --- the card's mount, by name ----------------------------------------

TEST(CheckBoundaries, OnlyPathsUnderMntSdAreOnTheCard)
{
    struct stat st;
    ASSERT_NE(lstat("/mnt/sdcard", &st), 0) << "this machine has /mnt/sdcard; the cases need it absent";
    TempDir card;
    add_font(card.path);
    write_file(card / "song.ogg", "");
    // Where a check that took /mnt/sdcard for the card would find it.
    make_dir(card / "card");
    write_file(card / "card/player", "", 0755);
    write_file(card / "player", "", 0755);
    struct Launcher {
        const char *launcher;
        bool sd;
        std::string note;  // the rule's one note, exact
    };
    const Launcher cases[] = {
        {"/mnt/sdcard/player", false,
         "/mnt/sdcard/player is not on this PC; not checked (it may be in the console's firmware)"},
        {"/mnt/sdcard/player", true,
         "/mnt/sdcard/player is not on this PC; not checked (it may be in the console's firmware)"},
        {"/mnt/sd/player", false, "/mnt/sd/player is on the card; not checked without --sd MOUNT"},
        {"/mnt/sd/player", true, "/mnt/sd/player found on the card, at " + real_path(card.path) + "/player"},
    };
    for (const Launcher &c : cases) {
        SCOPED_TRACE(std::string(c.launcher) + (c.sd ? " with --sd" : " without --sd"));
        add_rules(card.path, std::string("ogg ") + c.launcher + "\n");
        CheckRun run = c.sd ? run_check({"--sd", card.path, card.path}) : run_check({card.path});
        std::string rule = std::string("note: rule 1 \"ogg ") + c.launcher + "\": ";
        EXPECT_EQ(run.notes, std::vector<std::string>{rule + c.note}) << run.out;
        EXPECT_EQ(run.warnings, std::vector<std::string>{}) << run.out;
        EXPECT_EQ(run.exit_code, 0);
    }
}

// --- relative launchers, once a folder --------------------------------

TEST(CheckBoundaries, ARelativeLauncherIsLookedAtOnceForEachFolderThatUsesIt)
{
    TempDir start, tree;
    add_font(start.path);
    add_rules(start.path, "txt show\n");
    for (const char *name : {"a.txt", "b.txt", "c.txt"})
        write_file(tree / name, "");
    make_dir(tree / "has");
    make_dir(tree / "lacks");
    for (const char *name : {"a.txt", "b.txt"}) {
        write_file(tree / ("has/" + std::string(name)), "");
        write_file(tree / ("lacks/" + std::string(name)), "");
    }
    write_file(tree / "has/show", "", 0755);

    CheckRun run = run_check({start.path, tree.path});
    // Seven files in three folders: one entry for each folder, TREE's
    // last, as its files come after its folders.
    EXPECT_EQ(run.warnings, (std::vector<std::string>{std::string(RELATIVE_SHOW) +
                                                          "; found in 1 of the 3 folders that use it",
                                                      "warning: rule 1 \"txt show\": lacks/show is missing, show is "
                                                      "missing"}))
        << run.out;
    EXPECT_EQ(run.exit_code, 1);
}

// --- odd entries where readdir gives no types -------------------------

TEST(CheckBoundaries, AFifoAndADanglingSymlinkInATypelessFolderAreStillWarnedOf)
{
    TempDir work, start;
    FuseMount fs;  // unmounted before work is removed
    MountTrouble trouble;
    if (!mount_typeless_ext2(work.path, &fs, &trouble)) {
        if (skip_or_fail(trouble))
            GTEST_SKIP() << trouble.why;
        return;
    }
    add_font(start.path);
    add_rules(start.path, "txt /bin/cat\n");
    std::string tree = fs.dir + "/card";
    make_dir(tree);
    make_dir(tree + "/games");
    write_file(tree + "/a.txt", "");
    make_fifo(tree + "/pipe");
    make_symlink("nowhere", tree + "/gone");

    // Both warnings in readdir's order, which is also the order of the
    // files with --sd: the folder's typeless entries are one group.
    std::vector<std::string> odd;
    for (const ReadEntry &e : readdir_order(tree)) {
        ASSERT_FALSE(e.is_dir) << e.name << ": this file system gives entry types after all";
        if (e.name == "pipe")
            odd.push_back("warning: pipe: a FIFO; tavro lists it as a file");
        else if (e.name == "gone")
            odd.push_back("warning: gone: a symlink to nothing");
    }
    ASSERT_EQ(odd.size(), 2u);

    CheckRun pc = run_check({start.path, tree});
    std::vector<std::string> expected = {
        "warning: the top folder: the file system gives its entries no type; tavro shows all its folders as files, \".\" and "
        "\"..\" included, so none of them can be entered and L does nothing: only Start leads out"};
    expected.insert(expected.end(), odd.begin(), odd.end());
    EXPECT_EQ(pc.warnings, expected) << pc.out;

    CheckRun sd = run_check({"--sd", tree, start.path, tree});
    EXPECT_EQ(sd.warnings, odd) << sd.out;
    EXPECT_EQ(said_of(sd, "a.txt"), "Exec: /bin/cat a.txt") << sd.out;
}

// --- a NUL byte inside a token ----------------------------------------

// A name with a NUL byte is never drawn as UTF-8, whatever follows it:
// every byte from 0x80 up is escaped. tavro.conf's tokens can hold NULs,
// and the second read quotes them whole.
TEST(CheckBoundaries, ATokenWithANulByteIsEscapedByteByByte)
{
    struct Token {
        const char *what;
        std::string bytes;
        std::string shown;
    };
    const Token cases[] = {
        {"a NUL, then a byte that is not UTF-8", std::string("z\0\xE9", 3), "z\\x00\\xe9"},
        {"a NUL, then valid UTF-8", std::string("z\0\xC3\xA9", 4), "z\\x00\\xc3\\xa9"},
        {"valid UTF-8 without a NUL, which is drawn as UTF-8", "z\xC3\xA9", "z\xC3\xA9"},
    };
    std::string ten;
    for (int i = 0; i < 10; i++)
        ten += "s" + std::to_string(i) + " /bin/sh\n";
    for (const Token &c : cases) {
        SCOPED_TRACE(c.what);
        struct Place {
            const char *where;
            std::string text, line;
        };
        const Place places[] = {
            {"a last token", "run *\n" + c.bytes + "\n",
             "warning: tavro.conf: line 2: last token \"" + c.shown + "\" has no partner; tavro ignores it"},
            {"a pair past the tenth", ten + c.bytes + " /bin/sh\n",
             "warning: tavro.conf: 1 pair is past the tenth; tavro ignores it: line 11 \"" + c.shown +
                 " /bin/sh\""},
        };
        for (const Place &p : places) {
            SCOPED_TRACE(p.where);
            TempDir card;
            add_font(card.path);
            add_rules(card.path, p.text);
            CheckRun run = run_check({card.path});
            EXPECT_TRUE(holds(run.warnings, p.line)) << p.line << "\n" << run.out;
        }
    }
}

// --- a tavro.conf far past what tavro reads ----------------------------

// FAT lets a file hold 4 GiB less a byte, and a damaged entry may claim
// it: the check, --diff and --fix read a tavro.conf of 1 GiB (sparse)
// within 256 MiB of address space, tavro's own rules still listed, and
// --fix writes nothing.
TEST(CheckBoundaries, AGibibyteTavroConfIsReadOnlyAsFarAsCanMatter)
{
#ifdef TAVRO_ASAN_BUILD
    GTEST_SKIP() << "ASan reserves more address space than the limit";
#endif
    std::string prlimit = find_program("prlimit");
    ASSERT_FALSE(prlimit.empty()) << "prlimit (util-linux) is missing";
    const off_t size = off_t(1) << 30;
    TempDir card;
    add_font(card.path);
    std::string rules = card / "tavro.conf";
    add_rules(card.path, "run *\n");
    ASSERT_EQ(truncate(rules.c_str(), size), 0);
    add_program(card / "a.run");
    const std::string too_large = "tavro.conf holds more than 1048576 bytes, far past the ten pairs of tokens of "
                                  "at most 511 bytes that tavro reads: it is not a rules file";
    for (const char *mode : {"", "--diff", "--fix"}) {
        SCOPED_TRACE(*mode ? mode : "the check");
        std::vector<std::string> args = {"--as=268435456", check_binary()};
        if (*mode)
            args.push_back(mode);
        args.push_back(card.path);
        CheckRun run = run_checker(prlimit, args);
        EXPECT_EQ(run.exit_code, 1) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.rules, std::vector<std::string>{"rule 1: run *"}) << run.out;
        EXPECT_EQ(said_of(run, "a.run"), "Exec: ./a.run a.run");
        EXPECT_TRUE(holds(run.warnings, "warning: tavro.conf: " + too_large.substr(strlen("tavro.conf ")) +
                                            "; tavro still reads the rules at its start, above, and the check "
                                            "reads no further: write tavro.conf anew with your rules alone (a file "
                                            "this size on a card may be a damaged entry: run fsck.vfat on the card)"))
            << run.out;
        if (*mode) {
            EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1), too_large + "; nothing to fix.\n");
        }
    }
    struct stat st;
    ASSERT_EQ(stat(rules.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, size);
    EXPECT_NE(lstat((card / "tavro.conf.bak").c_str(), &st), 0) << "--fix backed it up";
}

}  // namespace
