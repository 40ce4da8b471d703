// Findings of one kind in one folder are one line, naming at most ten
// entries; the file lines stay one a file and come, streamed as the walk
// finds them, between the rule lines and the findings.
#include "check_run.h"

#include "fixture_trees.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

// The files of dir, quoted, in readdir's order: the order the walk
// meets them in.
static std::vector<std::string> quoted_files(const std::string &dir)
{
    std::vector<std::string> names;
    for (const ReadEntry &e : readdir_order(dir))
        if (!e.is_dir)
            names.push_back("\"" + e.name + "\"");
    return names;
}

static std::string joined(const std::vector<std::string> &names, size_t first)
{
    std::string line;
    for (size_t i = 0; i < names.size() && i < first; i++)
        line += (i == 0 ? "" : " ") + names[i];
    return line;
}

struct BoundCase {
    int files;
    const char *more;  // what follows the names
};

TEST(KindLines, NameAtMostTenEntriesAFolder)
{
    const BoundCase cases[] = {{10, ""}, {11, " and 1 more"}, {25, " and 15 more"}};
    for (const BoundCase &c : cases) {
        TempDir card;
        add_font(card.path);
        add_rules(card.path, "txt *\n");
        make_dir(card / "docs");
        for (int i = 0; i < c.files; i++)
            write_file(card / ("docs/n" + std::to_string(i) + ".txt"), "", 0644);
        CheckRun run = run_check({card.path});
        std::vector<std::string> names = quoted_files(card / "docs");
        EXPECT_EQ(run.warnings, std::vector<std::string>{
                                    "warning: docs/: " + std::to_string(c.files) + " files, " + joined(names, 10) +
                                    c.more + ", have no execute permission, but rule 1 \"txt *\" runs them itself; "
                                    "tavro prints their Exec lines and nothing starts"})
            << run.out;
        // The file lines stay one a file.
        EXPECT_EQ(run.files.size(), static_cast<size_t>(c.files) + 2) << c.files;
    }
}

TEST(KindLines, ASingleEntryKeepsItsOwnLineAndEachFolderAndKindHasOne)
{
    TempDir card;
    add_font(card.path);
    add_rules(card.path, "txt *\n");
    make_dir(card / "a");
    make_dir(card / "b");
    write_file(card / "a/one.txt", "", 0644);
    for (const char *name : {"b/x.txt", "b/y.txt"})
        write_file(card / name, "", 0644);
    for (const char *fifo : {"b/p1", "b/p2"})
        ASSERT_EQ(mkfifo((card / fifo).c_str(), 0644), 0);
    CheckRun run = run_check({card.path});
    std::vector<std::string> b = quoted_files(card / "b");
    std::vector<std::string> txt, fifos;
    for (const std::string &name : b)
        (name.find(".txt") != std::string::npos ? txt : fifos).push_back(name);
    // The folder's lines in the order their first entries come.
    std::string txt_line = "warning: b/: 2 files, " + joined(txt, 10) +
                           ", have no execute permission, but rule 1 \"txt *\" runs them itself; tavro prints their "
                           "Exec lines and nothing starts";
    std::string fifo_line = "warning: b/: 2 FIFOs; tavro lists them as files: " + joined(fifos, 10);
    bool txt_first = b[0].find(".txt") != std::string::npos;
    std::vector<std::string> expected = {"warning: a/one.txt: no execute permission, but rule 1 \"txt *\" runs it "
                                         "itself; tavro prints its Exec line and nothing starts"};
    expected.push_back(txt_first ? txt_line : fifo_line);
    expected.push_back(txt_first ? fifo_line : txt_line);
    // readdir's order puts a before b or b before a.
    std::vector<std::string> a_last = {expected[1], expected[2], expected[0]};
    EXPECT_TRUE(run.warnings == expected || run.warnings == a_last) << run.out;
}

TEST(KindLines, HundredsOfCamerasNamesUnderACapitalSuffixAreOneLine)
{
    TempDir card;
    add_font(card.path);
    add_rules(card.path, "JPG /bin/cat\n");
    make_dir(card / "DCIM");
    for (int i = 1; i <= 240; i++) {
        char name[32];
        snprintf(name, sizeof name, "DCIM/IMG_%04d.JPG", i);
        write_file(card / name, "");
    }
    CheckRun run = run_check({"--sd", card.path, card.path});
    std::vector<std::string> names = quoted_files(card / "DCIM");
    EXPECT_EQ(run.warnings,
              std::vector<std::string>{"warning: DCIM/ (on the console: dcim/): rule 1 \"JPG /bin/cat\" matches 240 "
                                       "files only as this PC spells them, " + joined(names, 10) +
                                       " and 230 more; the console shows their names in lower case, which no rule "
                                       "matches: write the rule as \"jpg /bin/cat\""})
        << run.out;
    EXPECT_EQ(run.files.size(), 242u);
}

TEST(KindLines, ACapitalSuffixThatOtherFilesNeedGetsARuleOfItsOwnAsAdvice)
{
    TempDir card;
    add_font(card.path);
    add_rules(card.path, "JPG /bin/cat\n");
    write_file(card / "IMG_0001.JPG", "");
    write_file(card / "Holiday.JPG", "");  // a long name: JPG on the console too
    CheckRun run = run_check({"--sd", card.path, card.path});
    EXPECT_EQ(run.warnings, std::vector<std::string>{
                                "warning: IMG_0001.JPG (on the console: img_0001.jpg): rule 1 \"JPG /bin/cat\" matches "
                                "it only as this PC spells it, IMG_0001.JPG; the console shows img_0001.jpg, which no "
                                "rule matches: add a rule \"jpg /bin/cat\" after it, as the suffix as written takes "
                                "other files on the console"})
        << run.out;
}

// A symlink that leads nowhere is said in the same words of a file in
// the walk, alone or with others, as of tavro.conf.
TEST(KindLines, ASymlinkThatLeadsNowhereIsSaidAsOfAStartFile)
{
    struct Case {
        bool loop;  // else it leads to nothing
        const char *one, *many;
    };
    const Case cases[] = {
        {false, "a symlink to nothing", "symlinks to nothing"},
        {true, "a symlink loop", "symlink loops"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.one);
        // A loop leads to itself.
        auto link = [&c](const std::string &dir, const std::string &name) {
            make_symlink(c.loop ? name : "gone", dir + "/" + name);
        };
        TempDir start, tree;
        add_font(start.path);
        link(start.path, "tavro.conf");
        make_dir(tree / "one");
        link(tree / "one", "x");
        make_dir(tree / "two");
        link(tree / "two", "x");
        link(tree / "two", "y");
        CheckRun run = run_check({start.path, tree.path});
        std::vector<std::string> expected = {"warning: tavro.conf: " + std::string(c.one) + "; no file can start"};
        for (const ReadEntry &e : readdir_order(tree.path))
            if (e.name == "one")
                expected.push_back("warning: one/x: " + std::string(c.one));
            else if (e.name == "two")
                expected.push_back("warning: two/: 2 " + std::string(c.many) + ": " +
                                   joined(quoted_files(tree / "two"), 10));
        EXPECT_EQ(run.warnings, expected) << run.out;
    }
}

// What a line of the output is.
enum Part { RULE, FILE_LINE, WARNING_LINE, NOTE_LINE };

static Part part_of(const std::string &line, const CheckRun &run)
{
    if (line.compare(0, 9, "warning: ") == 0)
        return WARNING_LINE;
    if (line.compare(0, 6, "note: ") == 0)
        return NOTE_LINE;
    for (const std::string &rule : run.rules)
        if (rule == line)
            return RULE;
    return FILE_LINE;
}

TEST(KindLines, StreamedFileLinesKeepTheirPlaceBetweenRulesAndFindings)
{
    TempDir card;
    add_font(card.path);
    // load_rules prints while it reads: caught, and a warning at the end.
    add_rules(card.path, "txt /bin/cat\nrun *\n" + std::string(600, 'x') + " /bin/sh\n");
    make_dir(card / "sub");
    // Far more than stdout's buffer holds, so that it is written out
    // while the walk goes on; in folders tavro lists whole.
    const int folders = 30, per_folder = 100, files = folders * per_folder;
    for (int f = 0; f < folders; f++) {
        std::string folder = "sub/folder " + std::to_string(f);
        make_dir(card / folder);
        for (int i = 0; i < per_folder; i++)
            write_file(card / (folder + "/file number " + std::to_string(i) + ".txt"), "");
    }
    write_file(card / "top.run", "", 0644);
    CheckRun run = run_check({card.path});
    ASSERT_GT(run.out.size(), 128u * 1024);

    std::vector<Part> parts;
    size_t start = 0, last_sub = 0, top = 0, n = 0;
    while (start < run.out.size()) {
        size_t end = run.out.find('\n', start);
        std::string line = run.out.substr(start, end - start);
        parts.push_back(part_of(line, run));
        if (line.compare(0, 4, "sub/") == 0)
            last_sub = n;
        if (line.compare(0, 9, "top.run: ") == 0)
            top = n;
        start = end + 1;
        n++;
    }
    for (size_t i = 1; i < parts.size(); i++)
        EXPECT_LE(parts[i - 1], parts[i]) << "line " << i << " of\n" << run.out.substr(0, 2000);
    EXPECT_EQ(run.rules.size(), 2u);
    EXPECT_EQ(run.files.size(), static_cast<size_t>(files) + 3);
    // A folder's subfolders before its own files, as tavro lists them.
    EXPECT_LT(last_sub, top);
    EXPECT_EQ(run.warnings.front(),
              "warning: tavro prints: Stopped reading 'tavro.conf' at a token longer than 511 bytes.");
    EXPECT_EQ(run.warnings.back(), "warning: top.run: no execute permission, but rule 2 \"run *\" runs it itself; "
                                   "tavro prints its Exec line and nothing starts");
}
