// tavro-check's walk: a clean card, the order of the file lines, what is
// never walked, and cards it cannot read.
#include "check_run.h"

#include "child.h"
#include "fixture_trees.h"
#include "screen_probe.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using Command = std::function<std::string(const std::string &name)>;

// The file lines in the order tavro lists entries, from the test's own
// readdir pass: directories first, each walked where it stands.
static void file_lines(const std::string &dir, const std::string &rel, const Command &command,
                       std::vector<std::string> *lines)
{
    // rel is empty at the top and gains a folder's name and "/" at each level, so a file two
    // folders down comes out as "games/saves/slot1.txt: ...". command gets the bare name, since
    // the expected commands hold no folder. "." and ".." are skipped below, or the recursion would
    // never end.
    for (const ReadEntry &e : expected_listing(dir)) {
        if (!e.is_dir)
            lines->push_back(rel + e.name + ": " + command(e.name));
        else if (e.name != "." && e.name != "..")
            file_lines(dir + "/" + e.name, rel + e.name + "/", command, lines);
    }
}

static bool ends_with(const std::string &s, const std::string &end)
{
    // The sizes are compared first: for "b" and "run" the subtraction 1 - 3 would wrap round to a
    // huge position, and compare would throw std::out_of_range.
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Runs if it is ever started: the check must not start it.
static const char *const TELLTALE = "#!/bin/sh\ntouch \"$(dirname \"$0\")/ran\"\n";

// Compares the whole of stdout, so one extra, lost or misplaced line fails it. The three rules
// cover a file that runs itself, a launcher on this PC and a launcher given by its console path.
TEST(CleanCard, ListsEveryFileWithItsCommandWarnsOfNothingAndExitsZero)
{
    TempDir card;
    make_symlink(vera_path(), card / "Vera.ttf");
    write_file(card / "tavro.conf", "run *\ntxt /bin/cat\nogg /mnt/sd/apps/player\n");
    make_dir(card / "apps");
    write_file(card / "apps/player", TELLTALE, 0755);
    write_file(card / "hello.run", TELLTALE, 0755);
    write_file(card / "notes.txt", "hello\n");
    make_dir(card / "games");
    write_file(card / "games/tetris.run", TELLTALE, 0755);
    make_dir(card / "games/saves");
    write_file(card / "games/saves/slot1.txt", "");
    make_dir(card / "music");
    write_file(card / "music/song.ogg", "");
    write_file(card / "music/song.mp3", "");

    // --sd names the folder that stands for /mnt/sd, so the launcher /mnt/sd/apps/player is looked
    // for in this card's own apps folder.
    CheckRun run = run_check({"--sd", card.path, card.path});

    std::string expected = "rule 1: run *\nrule 2: txt /bin/cat\nrule 3: ogg /mnt/sd/apps/player\n";
    std::vector<std::string> lines;
    // The rules' suffixes carry no dot, and neither do these. "player", "song.mp3" and
    // "tavro.conf" end in none of the three and get "no rule". The order of the tests does not
    // matter here, as no name can end in two of them.
    file_lines(card.path, "", [](const std::string &name) -> std::string {
        if (ends_with(name, "run"))
            return "Exec: ./" + name + " " + name;
        if (ends_with(name, "txt"))
            return "Exec: /bin/cat " + name;
        if (ends_with(name, "ogg"))
            return "Exec: /mnt/sd/apps/player " + name;
        return "no rule";
    }, &lines);
    for (const std::string &line : lines)
        expected += line + "\n";
    // Rule 1 has no note, since "*" names no launcher to look for. The card's place is printed
    // with its links resolved, hence real_path and not card.path.
    expected += "note: rule 2 \"txt /bin/cat\": /bin/cat found on this PC as an executable file\n"
                "note: rule 3 \"ogg /mnt/sd/apps/player\": /mnt/sd/apps/player found on the card, at " +
                real_path(card.path) + "/apps/player\n";
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.exit_code, 0);
    // The script makes "ran" in its own folder, whatever the working directory is, so each of the
    // three folders that hold one is looked at. lstat fails when there is no such entry.
    struct stat st;
    EXPECT_NE(lstat((card / "ran").c_str(), &st), 0) << "the check started a program";
    EXPECT_NE(lstat((card / "apps/ran").c_str(), &st), 0) << "the check started a launcher";
    EXPECT_NE(lstat((card / "games/ran").c_str(), &st), 0) << "the check started a program";
}

TEST(CheckWalk, ListsOnlyTheEntriesTavroKeepsOfABigFolder)
{
    TempDir card;
    make_symlink(vera_path(), card / "Vera.ttf");
    write_file(card / "tavro.conf", "run *\n");
    make_dir(card / "big");
    // With "." and ".." the folder has 302 entries, more than tavro keeps.
    for (int i = 0; i < 300; i++)
        write_file(card / ("big/f" + std::to_string(i)), "");

    CheckRun run = run_check({card.path});

    // Which files are dropped depends on the order readdir gives, not on their names or numbers,
    // so the expectation is built from a readdir pass over the same folder.
    std::vector<ReadEntry> all = readdir_order(card / "big");
    // i counts directories too: "." and ".." take up places under the limit wherever readdir puts
    // them. Counting only files would move the boundary by up to two.
    for (size_t i = 0; i < all.size(); i++) {
        if (all[i].is_dir)
            continue;
        // said_of gives "" for a path that has no file line, which sets a dropped file apart from
        // a listed one without a rule.
        std::string said = said_of(run, "big/" + all[i].name);
        if (i < static_cast<size_t>(MAX_ENTRIES))
            EXPECT_EQ(said, "no rule") << all[i].name << " is shown by tavro";
        else
            EXPECT_EQ(said, "") << all[i].name << " is dropped by tavro";
    }
    EXPECT_EQ(run.exit_code, 1);
}

// Two reasons for not going into a folder: it is reached by a symlink, or its path on the console
// is too long. Each has a file inside that would show up in the output if the walk went in.
TEST(CheckWalk, NeverWalksASymlinkedFolderNorOneTavroCannotRead)
{
    TempDir card, outside;
    make_symlink(vera_path(), card / "Vera.ttf");
    write_file(card / "tavro.conf", "txt /bin/cat\n");
    write_file(outside / "secret.txt", "");
    make_symlink(outside.path, card / "elsewhere");
    make_symlink(".", card / "here");
    // On the console the inner folder's path is "/mnt/sd/" and 120 + 1 + 126 characters, 255 in
    // all, which is too long to read. The outer one has 128, so its short.txt must still be
    // listed.
    std::string top(120, 'a');
    make_dir(card / top);
    make_dir(card / (top + "/" + std::string(126, 'c')));
    write_file(card / (top + "/" + std::string(126, 'c') + "/deep.txt"), "");
    write_file(card / (top + "/short.txt"), "");

    CheckRun run = run_check({"--sd", card.path, card.path});

    // A link to a folder gets a line of its own, as a file does. "here" points at its own folder,
    // so following it would list the card again under "here/", and again below that.
    EXPECT_EQ(said_of(run, "elsewhere"), "no rule");
    EXPECT_EQ(said_of(run, "here"), "no rule");
    // The long folder's name is cut in the line, as in every message.
    EXPECT_EQ(said_of(run, std::string(100, 'a') + "... (120 bytes)/short.txt"), "Exec: /bin/cat short.txt");
    for (const std::string &line : run.files) {
        EXPECT_EQ(line.find("secret.txt"), std::string::npos) << line;
        EXPECT_EQ(line.find("deep.txt"), std::string::npos) << line;
        // rfind with position 0 looks only at the start of the line; 0 would mean that the line
        // begins with "here/". The link's own line begins "here:" and passes.
        EXPECT_NE(line.rfind("here/", 0), 0u) << line;
    }
    EXPECT_EQ(run.exit_code, 1);
}

// A name past a hundred characters is cut wherever the walk writes it,
// in the file lines too, but for the Exec part: that is tavro's own line.
using Lines = std::vector<std::string>;
// One card and what the check says of it. build fills a folder that already has the font and the
// rules. findings is a function because its text may need the card's real path or the order of
// readdir, both known only after build has run.
struct LongNameCase {
    const char *what;
    // The full text of tavro.conf. sd below tells whether the card is also given as --sd, which
    // brings in the console's view of names and of /mnt/sd paths.
    std::string rules;
    bool sd;
    std::function<void(const std::string &card)> build;
    // The warnings and notes, exact, from the card's real path.
    std::function<Lines(const std::string &card)> findings;
    // The path is as printed, so cut; what follows it has the name in full. A case may leave this
    // empty when only its findings matter.
    std::vector<std::pair<std::string, std::string>> lines;  // a file line's path and what follows it
};

static const std::string LONG(120, 'n');
// LONG as every message shows it, and LONG with a suffix of four.
static const std::string CUT = std::string(100, 'n') + "... (120 bytes)";
// The suffix lies past the hundredth character, so ".run" and ".TXT" both vanish from the shown
// name and only the length tells it from CUT.
static const std::string CUT_124 = std::string(100, 'n') + "... (124 bytes)";
// Ends in a space: the cases add "it itself" for one file and "them itself" for several.
static const std::string SELF_RUN = ", but rule 1 \"run *\" runs ";
static const std::string NOTHING_STARTS = "; tavro prints its Exec line and nothing starts";
// Expected in each case with this rule, so the machine that runs the tests must have an executable
// /bin/cat.
static const std::string CAT_FOUND = "note: rule 1 \"txt /bin/cat\": /bin/cat found on this PC as an executable file";
// The launcher is a token: cut past sixty characters.
static const std::string CARD_LAUNCHER = "/mnt/sd/" + std::string(52, 'n') + "... (134 bytes)";
// The launcher "/mnt/sd/" + LONG + "/x.gpe" has 8 + 120 + 6 = 134 bytes. Its first 60 characters
// are the 8 of "/mnt/sd/" and 52 of the name. It is cut by itself, so the rule's suffix in front
// of it stays whole.
static const std::string GPE_RULE = "rule 1 \"gpe " + CARD_LAUNCHER + "\"";

// The table copies LONG, CUT and CUT_124 while it is being initialised, so those strings have to
// stay above it: within one file, such objects are initialised in the order they are defined.
static const LongNameCase LONG_NAME_CASES[] = {
    {"a file's name, in its line and its warning", "run *\n", false,
     [](const std::string &card) { write_file(card + "/" + LONG + ".run", "", 0644); },
     [](const std::string &) -> Lines {
         return {"warning: " + CUT_124 + ": no execute permission" + SELF_RUN + "it itself" + NOTHING_STARTS};
     },
     {{CUT_124, "Exec: ./" + LONG + ".run " + LONG + ".run"}}},
    {"a folder's name, in its files' lines and warnings", "run *\n", false,
     [](const std::string &card) {
         // Here the long name is the folder's and the file's is short. Each name on a path is
         // measured by itself, so "/x.run" stays whole after the cut folder name, and the Exec
         // part, which has no folder in it, has nothing long to show.
         make_dir(card + "/" + LONG);
         write_file(card + "/" + LONG + "/x.run", "", 0644);
     },
     [](const std::string &) -> Lines {
         return {"warning: " + CUT + "/x.run: no execute permission" + SELF_RUN + "it itself" + NOTHING_STARTS};
     },
     {{CUT + "/x.run", "Exec: ./x.run x.run"}}},
    {"names in a folder's line", "run *\n", false,
     [](const std::string &card) {
         // Two files with the same fault in one folder share one warning, which names the folder
         // once and then lists the files.
         make_dir(card + "/d");
         write_file(card + "/d/" + LONG + ".run", "", 0644);
         write_file(card + "/d/x.run", "", 0644);
     },
     [](const std::string &card) -> Lines {
         // Gives "name" "name" in quotes with one space between them, in the order readdir returns
         // the files. Only the long name is replaced by its cut form; x.run is listed as it is.
         std::string names;
         for (const ReadEntry &e : readdir_order(card + "/d"))
             if (!e.is_dir)
                 names += std::string(names.empty() ? "" : " ") + "\"" + (e.name == LONG + ".run" ? CUT_124 : e.name) + "\"";
         return {"warning: d/: 2 files, " + names + ", have no execute permission" + SELF_RUN +
                 "them itself; tavro prints their Exec lines and nothing starts"};
     },
     {{"d/" + CUT_124, "Exec: ./" + LONG + ".run " + LONG + ".run"}}},
    // 253 files with "." and "..": the last two are dropped.
    {"names that tavro drops", "run *\n", false,
     [](const std::string &card) {
         // The names are LONG, the last digit of i and then i, so they differ in length as well: 7
         // gives "77" and 122 bytes, 254 gives "4254" and 124 bytes. Mode 0755 and the lack of a
         // ".run" ending keep other warnings out of the findings.
         make_dir(card + "/big");
         for (int i = 0; i < 255; i++)
             write_file(card + "/big/" + LONG + std::to_string(i % 10) + std::to_string(i), "", 0755);
     },
     [](const std::string &card) -> Lines {
         std::vector<ReadEntry> all = readdir_order(card + "/big");
         std::string names;
         // The first 255 entries, 0 to 254, are kept. The length is taken from the entry itself,
         // as it tells apart names that look the same once cut.
         for (size_t i = 255; i < all.size(); i++)
             names += " \"" + std::string(100, 'n') + "... (" + std::to_string(all[i].name.size()) + " bytes)\"";
         return {"warning: big/: 257 entries with . and ..; tavro shows the first 255 that readdir returns and drops "
                 "2:" + names,
                 "note: rule 1 \"run *\" matches no file in the folder checked"};
     },
     {}},
    {"a file a rule takes but for case", "txt /bin/cat\n", false,
     [](const std::string &card) { write_file(card + "/" + LONG + ".TXT", ""); },
     [](const std::string &) -> Lines {
         // A rule that matches nothing is normally a note, as for "run *" in the case above. A
         // file that differs only in case turns it into a warning that names the file.
         return {"warning: rule 1 \"txt /bin/cat\" matches no file; " + CUT_124 +
                     " would match but for case: tavro compares suffixes case and all; write the suffix as the "
                     "name ends",
                 CAT_FOUND};
     },
     {{CUT_124, "no rule"}}},
    {"a folder that lacks a relative launcher", "txt show\n", false,
     [](const std::string &card) {
         // A relative launcher is looked for beside the file it would open. The folder holds a.txt
         // and no "show", so the rule gets two warnings: one for being relative, one for the
         // folder where it is missing.
         make_dir(card + "/" + LONG);
         write_file(card + "/" + LONG + "/a.txt", "");
     },
     [](const std::string &) -> Lines {
         return {"warning: rule 1 \"txt show\": \"show\" does not start with \"/\", so tavro looks for it in the folder being browsed, and nowhere else",
                 "warning: rule 1 \"txt show\": " + CUT + "/show is missing"};
     },
     {{CUT + "/a.txt", "Exec: show a.txt"}}},
    // On the card a bare 8.3 name in capitals is in lower case.
    {"both names, in the card's view", "txt /bin/cat\n", true,
     [](const std::string &card) {
         // GAME.TXT fits 8.3 and is all capitals, so with --sd it counts as game.txt, the rule
         // takes it, and no warning about case is due. The line gives both spellings, with the
         // folder's name cut in each.
         make_dir(card + "/" + LONG);
         write_file(card + "/" + LONG + "/GAME.TXT", "");
     },
     [](const std::string &) -> Lines { return {CAT_FOUND}; },
     {{CUT + "/GAME.TXT (on the console: " + CUT + "/game.txt)", "Exec: /bin/cat game.txt"}}},
    {"a launcher looked for on the card", "gpe /mnt/sd/" + LONG + "/x.gpe\n", true,
     [](const std::string &card) { make_dir(card + "/" + LONG); },
     [](const std::string &card) -> Lines {
         // Two limits meet in one message: the launcher as the rule writes it is a token, cut at
         // 60 characters, while the place on this PC is a path, whose names are cut at 100 each.
         // The folder is there but empty, so the rule also matches no file.
         return {"warning: " + GPE_RULE + ": " + CARD_LAUNCHER + " is missing (looked for at " +
                     real_path(card) + "/" + CUT + "/x.gpe)",
                 "note: " + GPE_RULE + " matches no file in the folder checked"};
     },
     {}},
    {"a launcher found on the card", "gpe /mnt/sd/" + LONG + "/x.gpe\n", true,
     [](const std::string &card) {
         // x.gpe plays both parts: it is the launcher, and it is a file that the rule takes. That
         // is why there is no "matches no file" note here, and why the Exec part names it twice.
         make_dir(card + "/" + LONG);
         write_file(card + "/" + LONG + "/x.gpe", "", 0755);
     },
     [](const std::string &card) -> Lines {
         return {"note: " + GPE_RULE + ": " + CARD_LAUNCHER + " found on the card, at " + real_path(card) + "/" +
                 CUT + "/x.gpe"};
     },
     {{CUT + "/x.gpe", "Exec: /mnt/sd/" + LONG + "/x.gpe x.gpe"}}},
};

TEST(CheckWalk, CutsALongNameInEveryLineButTheExecPart)
{
    for (const LongNameCase &c : LONG_NAME_CASES) {
        SCOPED_TRACE(c.what);
        // A new card for each case, so that no files or rules carry over from the one before.
        TempDir card;
        add_font(card.path);
        add_rules(card.path, c.rules);
        c.build(card.path);
        CheckRun run = run_check(c.sd ? Lines{"--sd", card.path, card.path} : Lines{card.path});

        // Joined with the warnings first, the order in which the findings are written. They are
        // compared as a whole, so a finding nobody expected fails the case too.
        Lines findings = run.warnings;
        findings.insert(findings.end(), run.notes.begin(), run.notes.end());
        EXPECT_EQ(findings, c.findings(card.path)) << run.out;
        for (const auto &line : c.lines)
            EXPECT_EQ(said_of(run, line.first), line.second) << run.out;
    }
}

// The path that counts is the console's: with --sd a card deep in this
// machine's tree is short on the console; without it, the path here is
// taken, as tavro takes it when run here.
TEST(CheckWalk, MeasuresThePathOnTheConsoleNotOnThisMachine)
{
    TempDir base;
    std::string card = base.path;
    // Three levels of "/" and 90 characters add 273 to the base path, past what tavro can read,
    // while each single name stays well within what a file system allows.
    for (int i = 0; i < 3; i++) {
        card += "/" + std::string(90, 'd');
        make_dir(card);
    }
    make_symlink(vera_path(), card + "/Vera.ttf");
    write_file(card + "/tavro.conf", "run *\n");
    make_dir(card + "/games");
    write_file(card + "/games/tetris.run", "", 0755);

    // With --sd the same folder is /mnt/sd, and games is /mnt/sd/games, 13 characters long, so
    // nothing is wrong with it.
    CheckRun on_card = run_check({"--sd", card, card});
    EXPECT_EQ(on_card.warnings, std::vector<std::string>{});
    EXPECT_EQ(said_of(on_card, "games/tetris.run"), "Exec: ./tetris.run tetris.run");
    EXPECT_EQ(on_card.exit_code, 0);

    CheckRun here = run_check({card});
    // The length is worked out from the real path, since the temporary folder's own part of it
    // differs between machines. The list is compared whole: the top folder cannot be read, so this
    // is the one warning.
    EXPECT_EQ(here.warnings,
              std::vector<std::string>{"warning: the top folder: its path on the console has " +
                                       std::to_string(real_path(card).size()) +
                                       " characters; tavro cannot read it: tavro prints \"Error reading "
                                       "working directory.\", keeps the previous folder's listing on the screen "
                                       "with the arrow on its first entry, and stands in this one: a file picked "
                                       "there is started here"});
    // With the top folder unreadable nothing below it is listed either, not even games, which is
    // there.
    EXPECT_EQ(here.files, std::vector<std::string>{});
    EXPECT_EQ(here.exit_code, 1);
}

// The rules and the font are START's; the files and the folders where a
// relative launcher is looked for are TREE's.
TEST(CheckWalk, ReadsTheRulesInStartAndWalksTree)
{
    // START and TREE differ in whether the launcher stands at the top: START has a "show" there,
    // TREE only in sub. Mixing up the two folders therefore changes both the file lines and the
    // warnings.
    TempDir start, tree;
    add_font(start.path);
    add_rules(start.path, "txt show\n");
    // Were START walked instead, its show would be found.
    write_file(start / "show", "", 0755);
    write_file(start / "start.txt", "");
    write_file(tree / "top.txt", "");
    make_dir(tree / "sub");
    write_file(tree / "sub/show", "", 0755);
    write_file(tree / "sub/inner.txt", "");

    CheckRun run = run_check({start.path, tree.path});

    EXPECT_EQ(run.rules, std::vector<std::string>{"rule 1: txt show"});
    std::vector<std::string> files;
    file_lines(tree.path, "", [](const std::string &name) -> std::string {
        return ends_with(name, ".txt") ? "Exec: show " + name : "no rule";
    }, &files);
    // top.txt, sub/show and sub/inner.txt. Without this count, two empty lists would compare equal
    // and prove nothing.
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(run.files, files) << run.out;
    // Two folders have a .txt file, the top and sub, and only sub has a "show": hence 1 of 2. The
    // top folder adds no prefix, so the second warning says "show is missing" without a path.
    EXPECT_EQ(run.warnings,
              (std::vector<std::string>{
                  "warning: rule 1 \"txt show\": \"show\" does not start with \"/\", so tavro looks for it in the folder being browsed, and nowhere else; found in 1 of the 2 folders that use it",
                  "warning: rule 1 \"txt show\": show is missing"}));
    EXPECT_EQ(run.notes, std::vector<std::string>{});
    EXPECT_EQ(run.exit_code, 1);
}

// Every file gets the rule and the command of its own name, whatever
// names the folder held before it: names that share their ends with
// others, names shorter than the longest suffix, more kinds of ends than
// a folder usually has, and the card's lower-case 8.3 names beside the
// PC's spelling.
TEST(CheckWalk, GivesEachFileTheRuleAndCommandOfItsOwnName)
{
    // path is the text before the command in the file line; plain is what follows it without --sd,
    // sd what follows it with --sd. An empty string means that there must be no such line.
    struct Said {
        const char *path, *plain, *sd;
    };
    // The first rule that fits wins: x.gba and ax.gba also end in "gba", but "x.gba /bin/big"
    // stands before "gba *". The names "gba" and "b" are whole suffixes with nothing in front, and
    // "a" is shorter than two of the three suffixes. ZONE.GBA has two rows because its line is
    // spelled differently in each run.
    const Said cases[] = {
        {"x.gba", "Exec: /bin/big x.gba", "Exec: /bin/big x.gba"},
        {"ax.gba", "Exec: /bin/big ax.gba", "Exec: /bin/big ax.gba"},
        {"a.gba", "Exec: ./a.gba a.gba", "Exec: ./a.gba a.gba"},
        {"tone.gba", "Exec: ./tone.gba tone.gba", "Exec: ./tone.gba tone.gba"},
        {"bone.gba", "Exec: ./bone.gba bone.gba", "Exec: ./bone.gba bone.gba"},
        {"gba", "Exec: ./gba gba", "Exec: ./gba gba"},
        {"ab", "Exec: /bin/b ab", "Exec: /bin/b ab"},
        {"b", "Exec: /bin/b b", "Exec: /bin/b b"},
        {"a", "no rule", "no rule"},
        {"ZONE.GBA", "no rule", ""},
        {"ZONE.GBA (on the console: zone.gba)", "", "Exec: ./zone.gba zone.gba"},
    };
    TempDir card;
    add_font(card.path);
    add_rules(card.path, "x.gba /bin/big\ngba *\nb /bin/b\n");
    // The row with a space in its path is a printed form and not a file name; the file behind it
    // is the ZONE.GBA of the row before.
    for (const Said &c : cases)
        if (strchr(c.path, ' ') == nullptr)
            write_file(card / c.path, "");
    // More ends than the walk keeps in mind, met between the others.
    for (int i = 0; i < 12; i++)
        write_file(card / ("f.e" + std::to_string(10 + i)), "");

    // Both runs see the same files, so a difference between them can come only from --sd.
    CheckRun plain = run_check({card.path});
    CheckRun sd = run_check({"--sd", card.path, card.path});

    for (const Said &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(said_of(plain, c.path), c.plain) << plain.out;
        EXPECT_EQ(said_of(sd, c.path), c.sd) << sd.out;
    }
    for (int i = 0; i < 12; i++) {
        EXPECT_EQ(said_of(plain, "f.e" + std::to_string(10 + i)), "no rule");
        EXPECT_EQ(said_of(sd, "f.e" + std::to_string(10 + i)), "no rule");
    }
}

// Names shown as the browser draws them (UTF-8 when the whole name is,
// else Latin-1), with nothing that could pass for something else.
TEST(CheckWalk, ShowsNamesSoThatNoTwoLookAlike)
{
    struct Shown {
        const char *name, *shown;
    };
    const Shown cases[] = {
        {"two\nlines.txt", "two\\x0alines.txt"},
        {"two\\x0alines.txt", "two\\x5cx0alines.txt"},
        {"E:\\gpsp\\x.gba", "E:\\gpsp\\x.gba"},
        {"a\\xyz.txt", "a\\xyz.txt"},
        {"a\\u{41}.txt", "a\\x5cu{41}.txt"},
        {"ends in\\", "ends in\\x5c"},
        {"del\x7f.txt", "del\\x7f.txt"},
        {"my game.txt", "my game.txt"},
        {"my\xC2\xA0game.txt", "my\\u{00A0}game.txt"},
        {"line\xE2\x80\xA8sep.txt", "line\\u{2028}sep.txt"},
        {"bom\xEF\xBB\xBF.txt", "bom\\u{FEFF}.txt"},
        {"caf\xC3\xA9.txt", "caf\xC3\xA9.txt"},
        {"caf\xE9.txt", "caf\\xe9.txt"},
        {"\xC3\xA9t\xE9.txt", "\\xc3\\xa9t\\xe9.txt"},
    };
    TempDir card;
    add_font(card.path);
    // Each name ends in one of the three suffixes; the lone backslash is there for "ends in\".
    // With no name left without a rule, all rows can expect the same command.
    add_rules(card.path, "txt /bin/cat\n\\ /bin/cat\ngba /bin/cat\n");
    for (const Shown &c : cases)
        write_file(card / c.name, "");

    CheckRun run = run_check({card.path});

    // The Exec part is escaped just like the path. It is exempt from the cut at a hundred
    // characters, but a raw newline in it would break the line in two.
    for (const Shown &c : cases)
        EXPECT_EQ(said_of(run, c.shown), std::string("Exec: /bin/cat ") + c.shown) << c.shown << "\n" << run.out;
    EXPECT_EQ(run.exit_code, 0) << run.out;
}

// A UTF-16 tavro.conf read one byte a character gives rules with empty
// launchers: tavro prints its "Exec:" line for them and starts nothing,
// which the file's line says, as it would read as a start.
TEST(CheckWalk, SaysNothingStartsWhereTheLauncherIsEmpty)
{
    TempDir card;
    add_font(card.path);
    // The length is given because the text holds zero bytes, and a plain C string would end at the
    // first. The 16 are the two bytes of the mark and seven characters of two bytes each. The zero
    // byte after "\n" begins a second line, which is where rule 2 comes from.
    add_rules(card.path, std::string("\xFF\xFEg\0p\0e\0 \0*\0\r\0\n\0", 16));
    write_file(card / "a.gpe", "");

    CheckRun run = run_check({card.path});

    // The two spaces after "Exec:" have the empty launcher between them.
    EXPECT_EQ(said_of(run, "a.gpe"), "Exec:  a.gpe; nothing starts: rule 2's launcher is empty") << run.out;
    EXPECT_EQ(run.exit_code, 1) << run.out;
}

// Two folders fail in different ways, and the warnings have to tell them apart, because tavro acts
// differently on each. open.txt shows that the walk carries on after both.
TEST(CheckWalk, ReportsFoldersItCannotReadOrEnterAndGoesOn)
{
    // Permission bits do not hold root back, so the check has to run as another user; the true
    // given to run_check below asks for that.
    if (!can_drop_privileges())
        GTEST_SKIP() << "cannot switch to uid 65534 here";
    TempDir card;
    // The other user must be able to get into the card itself, or the run would fail before it
    // reached the two folders under test.
    chmod(card.path.c_str(), 0755);
    // Copied and not linked as in the other tests: through a link, the other user would also need
    // access to every folder on the way to the font.
    copy_file(vera_path(), card / "Vera.ttf", 0644);
    write_file(card / "tavro.conf", "txt /bin/cat\n");
    make_dir(card / "secret");
    write_file(card / "secret/hidden.txt", "");
    // For other users 0311 leaves only the x bit: the folder can be entered but its entries cannot
    // be listed. The 0644 of "locked" is the reverse: its names can be read, but it cannot be
    // entered.
    chmod((card / "secret").c_str(), 0311);
    make_dir(card / "locked");
    write_file(card / "locked/inside.txt", "");
    chmod((card / "locked").c_str(), 0644);
    write_file(card / "open.txt", "");

    CheckRun run = run_check({card.path}, true);

    // The two warnings come in the order in which the folders are listed, which readdir decides,
    // so they are collected from the same listing.
    std::vector<std::string> expected;
    for (const ReadEntry &e : expected_listing(card.path))
        if (e.name == "secret")
            expected.push_back("warning: secret/: cannot be read: not allowed for your user on this PC (Permission denied); tavro prints \"Error reading "
                               "working directory.\", keeps the previous folder's listing on the screen with the "
                               "arrow on its first entry, and stands in this one: a file picked there is started "
                               "here");
        else if (e.name == "locked")
            expected.push_back("warning: locked/: cannot be entered: not allowed for your user on this PC (Permission denied); tavro stays where it is, "
                               "reads that folder again, puts the arrow on the first entry and prints nothing");
    EXPECT_EQ(run.warnings, expected) << run.out;
    EXPECT_EQ(said_of(run, "open.txt"), "Exec: /bin/cat open.txt");
    EXPECT_EQ(run.exit_code, 1);
}

// Rules that cannot be read are a warning and not a failed run: the files are still listed, each
// without a rule, and the exit status is 1, not 2.
TEST(CheckWalk, ReportsARulesFileItCannotRead)
{
    if (!can_drop_privileges())
        GTEST_SKIP() << "cannot switch to uid 65534 here";
    TempDir card;
    chmod(card.path.c_str(), 0755);
    copy_file(vera_path(), card / "Vera.ttf", 0644);
    // 0600 lets only the owner read it. The rule inside would take notes.txt, so "no rule" below
    // shows that nothing of it was used.
    write_file(card / "tavro.conf", "txt /bin/cat\n", 0600);
    write_file(card / "notes.txt", "");

    CheckRun run = run_check({card.path}, true);

    EXPECT_EQ(run.warnings, std::vector<std::string>{"warning: tavro.conf: cannot be read: not allowed for your user on this PC (Permission denied); no "
                                                     "file can start"});
    EXPECT_EQ(run.rules, std::vector<std::string>{});
    EXPECT_EQ(said_of(run, "notes.txt"), "no rule");
    EXPECT_EQ(run.exit_code, 1);
}

TEST(CheckArguments, StartThatCannotBeReadExitsTwoWithNothingOnStdout)
{
    TempDir dir;
    write_file(dir / "file", "");
    make_dir(dir / "card");
    make_dir(dir / "card2");
    struct Call {
        std::vector<std::string> args;
        std::string err;  // exact stderr, or empty when not looked at
    };
    // A missing path and a plain file are tried in each place a folder can be given: START, CARD
    // and MOUNT. The last four are wrong calls: no argument, --sd without its folder, an unknown
    // option and one folder too many.
    const std::vector<Call> calls = {
        {{dir / "missing"}, ""},
        {{dir / "file"}, ""},
        {{dir.path, dir / "missing"}, ""},
        {{dir.path, dir / "file"}, "tavro-check: cannot read CARD '" + dir / "file" + "': it or a name on its way is a file, not a folder (Not a directory)\n"},
        {{"--sd", dir / "missing", dir.path}, ""},
        {{"--sd", dir / "file", dir.path}, "tavro-check: cannot read MOUNT '" + dir / "file" + "': it or a name on its way is a file, not a folder (Not a directory)\n"},
        // A sibling whose name starts with the card's is not on it.
        {{"--sd", dir / "card", dir / "card2"}, "tavro-check: cannot read CARD '" + dir / "card2" + "': not on the card at --sd MOUNT\n"},
        {{}, ""},
        {{"--sd"}, ""},
        {{"-x", dir.path}, ""},
        {{dir.path, dir.path, dir.path}, ""},
    };
    // Status 2 is kept apart from 1, which means that the check ran and found something to warn
    // of. Stdout must stay empty even where START is good and only CARD is not, so nothing may be
    // printed before all arguments have been looked at.
    for (const Call &call : calls) {
        CheckRun run = run_check(call.args);
        EXPECT_EQ(run.exit_code, 2) << ::testing::PrintToString(call.args);
        EXPECT_EQ(run.out, "") << ::testing::PrintToString(call.args);
        if (!call.err.empty()) {
            EXPECT_EQ(run.err, call.err) << ::testing::PrintToString(call.args);
        }
    }
}

// START lies on the card and only the second folder does not, so checking START alone against
// MOUNT would let this call through.
TEST(CheckArguments, TreeOutsideTheCardAtMountExitsTwo)
{
    TempDir card, other;
    CheckRun run = run_check({"--sd", card.path, card.path, other.path});
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.out, "");
}

TEST(CheckArguments, HelpAndVersionGoToStdoutAndExitZero)
{
    CheckRun help = run_check({"--help"});
    EXPECT_EQ(help.exit_code, 0);
    // rfind with position 0 gives 0 only if the text begins with the usage line; the exit status
    // line further down may stand anywhere in the help.
    EXPECT_EQ(help.out.rfind("usage: tavro-check [--fix | --diff] [--sd MOUNT | --no-sd] [--json] START [CARD]\n", 0),
              0u)
        << help.out;
    EXPECT_NE(help.out.find("Exit status: 0 no warnings (notes do not count), 1 warnings, 2"), std::string::npos)
        << help.out;
    EXPECT_EQ(help.err, "");

    CheckRun version = run_check({"--version"});
    EXPECT_EQ(version.exit_code, 0);
    // The whole of stdout, with nothing before or after. TAVRO_VERSION is a string literal from
    // the build, joined to its neighbours when the test is compiled.
    EXPECT_EQ(version.out, "tavro-check " TAVRO_VERSION "\n");
}
