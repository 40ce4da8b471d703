// Cards as their owners have them: written by a PC or a Mac (mtools, as
// Explorer and Finder write them), mounted with fusefat, with the
// release's tavro folder on them. No card on which programs cannot start
// passes, and what other systems leave on the card is named for what it
// is.
#include "check_run.h"

#include "fat_card.h"
#include "fixture_trees.h"
#include "fs_images.h"
#include "screen_probe.h"

#include <algorithm>
#include <gtest/gtest.h>

static bool any_holds(const std::vector<std::string> &lines, const std::string &part)
{
    for (const std::string &line : lines)
        if (line.find(part) != std::string::npos)
            return true;
    return false;
}

// The lines of --fix's output that begin with "fixed: " or "not fixed: ".
static std::vector<std::string> remedy_lines(const std::string &out)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < out.size()) {
        size_t end = std::min(out.find('\n', start), out.size());
        std::string line = out.substr(start, end - start);
        if (line.rfind("fixed: ", 0) == 0 || line.rfind("not fixed: ", 0) == 0)
            lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// tavro in tavro/ (which mtools keeps as a bare 8.3 name, TAVRO), two programs in games/ (one a bare 8.3 name in
// capitals), the volume label, and what a Mac and Windows leave: a "._"
// file beside every file, Finder's settings, their folders.
class OwnerCard : public ::testing::Test {
protected:
    TempDir work;
    FuseMount card;

    void SetUp() override
    {
        MountTrouble trouble;
        std::string image = work / "card.img";
        const char *const folders[] = {"/tavro", "/games", "/.Trashes", "/System Volume Information"};
        const char *const files[] = {"/tavro/tavro.gpe", "/tavro/._tavro.gpe", "/games/TETRIS.GPE",
                                     "/games/._TETRIS.GPE", "/games/PicoDrive.gpe", "/games/._PicoDrive.gpe",
                                     "/games/.DS_Store"};
        bool made = make_fat_image(image, &trouble) && fat_image_label(image, "GP2XCARD", &trouble);
        for (const char *folder : folders)
            made = made && fat_image_mkdir(image, folder, &trouble);
        for (const char *file : files)
            made = made && fat_image_put(image, file, "x", &trouble);
        made = made && fat_image_put(image, "/tavro/Vera.ttf", read_file(vera_path()), &trouble);
        if (!made || !mount_fat_image(image, work / "mnt", &card, &trouble)) {
            if (skip_or_fail(trouble))
                GTEST_SKIP() << trouble.why;
            FAIL() << trouble.why;
        }
    }

    CheckRun check(const std::string &rules)
    {
        put_bytes(card.dir + "/tavro/tavro.conf", rules);
        return run_check({card.dir + "/tavro", card.dir});
    }
};

// The release's demo rules start no program: never an all-clear.
TEST_F(OwnerCard, WhoseProgramsNoRuleStartsFails)
{
    CheckRun run = check("run *\nsh /bin/sh\ntxt /bin/cat\n");
    EXPECT_EQ(run.exit_code, 1) << run.out;
    const std::string press = "tavro lists this program, but pressing it does nothing: no rule starts it; add the "
                              "line \"gpe *\" to tavro.conf";
    EXPECT_EQ(run.warnings,
              (std::vector<std::string>{
                  "warning: TAVRO/TAVRO.GPE (on the console: tavro/tavro.gpe): " + press,
                  "warning: GAMES/ (on the console: games/): 2 programs get no rule, \"TETRIS.GPE\" \"PicoDrive.gpe\"; tavro lists them, but "
                  "pressing one does nothing: add the line \"gpe *\" to tavro.conf"}))
        << run.out;
    EXPECT_EQ(run.mends, "--fix mends 2 of the warnings above: tavro-check --fix " + card.dir + "/tavro " + card.dir);

    // --fix adds the line, which starts them, and every other file keeps
    // what it had.
    CheckRun fix = run_check({"--fix", card.dir + "/tavro", card.dir});
    EXPECT_NE(fix.out.find("\n+gpe *\nfixed: tavro.conf: 3 programs get no rule, so pressing one on the console does "
                           "nothing: added the line \"gpe *\", which starts them\n"),
              std::string::npos)
        << fix.out;
    EXPECT_EQ(read_file(card.dir + "/tavro/tavro.conf"), "run *\nsh /bin/sh\ntxt /bin/cat\ngpe *\n");
    CheckRun after = run_check({card.dir + "/tavro", card.dir});
    EXPECT_EQ(said_of(after, "GAMES/TETRIS.GPE (on the console: games/tetris.gpe)"), "Exec: ./tetris.gpe tetris.gpe");
    EXPECT_FALSE(any_holds(after.warnings, "pressing it does nothing")) << after.out;
}

TEST_F(OwnerCard, NamesOtherSystemsLeftoversOnceAFolderAndNeverAdvisesRenamingThem)
{
    CheckRun run = check("gpe *\n");
    // tavro lists them on the console, and the lines say what it does.
    EXPECT_EQ(said_of(run, "TAVRO/._tavro.gpe (on the console: tavro/._tavro.gpe)"), "Exec: ./._tavro.gpe ._tavro.gpe") << run.out;
    EXPECT_EQ(said_of(run, "GAMES/._TETRIS.GPE (on the console: games/._TETRIS.GPE)"), "no rule");
    const std::string apple = "macOS leftovers: the \"._\" files macOS writes beside every file it copies to a FAT "
                              "card";
    const std::string dot_clean = "; on the Mac, \"dot_clean -m\" on the card removes every \"._\" file; then eject "
                                  "the card in Finder";
    // Run by itself ("*") a "._" file is no program: the start fails and
    // tavro stays, so they stay notes.
    EXPECT_EQ(run.warnings, std::vector<std::string>{}) << run.out;
    for (const std::string &note :
         {"note: TAVRO/._tavro.gpe (on the console: tavro/._tavro.gpe): a macOS leftover: the \"._\" file macOS "
          "writes beside every file it copies to a FAT card; tavro lists it on the console, and rule 1 \"gpe *\" "
          "takes it, but it is no program, so pressing it does nothing: delete it" + dot_clean,
          "note: GAMES/ (on the console: games/): 2 entries are " + apple + ": \"._TETRIS.GPE\" \"._PicoDrive.gpe\"; "
          "tavro lists them on the console, and rule 1 \"gpe *\" takes what it can of them, but they are no "
          "programs, so pressing one does nothing: delete them" + dot_clean})
        EXPECT_EQ(std::count(run.notes.begin(), run.notes.end(), note), 1) << note << "\n" << run.out;
    // Handed to a launcher, one gives that program macOS's data.
    CheckRun launched = check("gpe /bin/true\n");
    EXPECT_EQ(launched.warnings,
              (std::vector<std::string>{
                  "warning: TAVRO/._tavro.gpe (on the console: tavro/._tavro.gpe): a macOS leftover: the \"._\" file "
                  "macOS writes beside every file it copies to a FAT card; tavro lists it on the console, and rule 1 "
                  "\"gpe /bin/true\" hands it to its launcher, which gets no file of yours: delete it" + dot_clean,
                  "warning: GAMES/ (on the console: games/): 2 entries are " + apple + ": \"._TETRIS.GPE\" "
                  "\"._PicoDrive.gpe\"; tavro lists them on the console, and rule 1 \"gpe /bin/true\" hands what it "
                  "takes of them to its launcher, which gets no file of yours: delete them" + dot_clean}))
        << launched.out;
    for (const char *note :
         {"note: GAMES/.DS_Store (on the console: games/.DS_Store): a macOS leftover: Finder's settings for the folder; tavro lists it on the console: "
          "delete it; on the Mac, \"defaults write com.apple.desktopservices DSDontWriteUSBStores -bool true\" stops "
          "Finder writing them",
          "note: .Trashes/: a macOS leftover: a folder macOS makes on every card it mounts (its trash, its file "
          "events or its Spotlight index); tavro lists it on the console: delete it after you empty the Mac's Trash; "
          "eject the card in Finder before you take it out",
          "note: System Volume Information/: a Windows leftover: a folder Windows makes on every drive it mounts; "
          "tavro lists it on the console: delete it if you like: Windows makes such folders again, and they start "
          "nothing"})
        EXPECT_EQ(std::count(run.notes.begin(), run.notes.end(), std::string(note)), 1) << note << "\n" << run.out;
    EXPECT_FALSE(any_holds(run.warnings, "rename")) << run.out;
    EXPECT_FALSE(any_holds(run.notes, "rename")) << run.out;
}

// fusefat lists the label as an empty file in the root; the console's
// kernel never shows it.
TEST_F(OwnerCard, LeavesTheVolumeLabelOutAsTheConsoleDoes)
{
    CheckRun run = check("gpe *\n");
    EXPECT_EQ(said_of(run, "GP2XCARD (on the console: gp2xcard)"), "") << run.out;
    EXPECT_FALSE(any_holds(run.files, "GP2XCARD")) << run.out;
    EXPECT_EQ(std::count(run.notes.begin(), run.notes.end(),
                         "note: GP2XCARD: taken for the card's volume label, which fusefat lists as an empty file in "
                         "the card's top folder; the console does not show it, so it is left out of the listing"),
              1)
        << run.out;
}

// --- where tavro starts, found by the command line -------------------------

// The natural first command names the card: the check starts tavro in the
// folder that holds tavro.gpe, as the menu does, lists the whole card,
// and says so; naming tavro's folder alone on a card lists the card too.
TEST_F(OwnerCard, GivenTheCardFindsTavrosFolderAndListsTheWholeCard)
{
    put_bytes(card.dir + "/tavro/tavro.conf", "gpe *\n");
    CheckRun named = run_check({card.dir + "/tavro", card.dir});
    CheckRun by_card = run_check({card.dir});
    EXPECT_EQ(by_card.exit_code, named.exit_code) << by_card.err;
    EXPECT_EQ(by_card.files, named.files);
    EXPECT_EQ(by_card.warnings, named.warnings);
    ASSERT_FALSE(by_card.notes.empty()) << by_card.out;
    EXPECT_EQ(by_card.notes[0], "note: " + card.dir + "/TAVRO (on the console: /mnt/sd/tavro) holds tavro.gpe, so the "
                                "check takes it for the folder tavro starts in, and lists every file of " + card.dir)
        << by_card.out;

    CheckRun by_folder = run_check({card.dir + "/tavro"});
    EXPECT_EQ(by_folder.files, named.files);
    ASSERT_FALSE(by_folder.notes.empty()) << by_folder.out;
    EXPECT_EQ(by_folder.notes[0], "note: tavro starts in " + card.dir + "/tavro (on the console: /mnt/sd/tavro), and "
                                  "every file of the card, " + card.dir + ", is listed; name a folder after it to "
                                  "list that one alone")
        << by_folder.out;
}

// Two copies of tavro: the command line does not guess, it names both,
// nearest the top first, and says what to type.
TEST_F(OwnerCard, WithTavroInTwoFoldersNamesThemAndAsksForOne)
{
    make_dir(card.dir + "/backup");
    make_dir(card.dir + "/backup/tavro-0.8");
    put_bytes(card.dir + "/backup/tavro-0.8/tavro.gpe", "x");
    // The command to type keeps the --sd it was given.
    for (const std::vector<std::string> &args : {std::vector<std::string>{card.dir},
                                                  std::vector<std::string>{"--sd", card.dir, card.dir}}) {
        std::string sd = args.size() > 1 ? " --sd " + card.dir : "";
        CheckRun run = run_check(args);
        EXPECT_EQ(run.exit_code, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "tavro-check: tavro is in 2 folders of " + card.dir + ":\n  " + card.dir + "/TAVRO\n  " +
                               card.dir + "/backup/tavro-0.8\nName the one the menu starts, then the card: tavro-check" +
                               sd + " " + card.dir + "/TAVRO " + card.dir + "\n");
    }
}

// A copy of the card on this machine's disk, as the zip unpacks it.
TEST(CardCopyStart, IsFoundUnderTheCopyGiven)
{
    TempDir copy;
    make_dir(copy / "tavro");
    write_file(copy / "tavro/tavro.gpe", "x\n", 0755);
    add_rules(copy / "tavro", "gpe *\n");
    add_font(copy / "tavro");
    make_dir(copy / "games");
    write_file(copy / "games/tetris.gpe", "x\n", 0755);
    CheckRun run = run_check({copy.path});
    EXPECT_EQ(said_of(run, "games/tetris.gpe"), "Exec: ./tetris.gpe tetris.gpe") << run.out << run.err;
    EXPECT_EQ(run.warnings, std::vector<std::string>{}) << run.out;
    EXPECT_EQ(run.exit_code, 0);
    ASSERT_FALSE(run.notes.empty());
    EXPECT_EQ(run.notes[0], "note: " + copy.path + "/tavro holds tavro.gpe, so the check takes it for the folder "
                            "tavro starts in, and lists every file of " + copy.path);

    // Without tavro.gpe anywhere, the folder that holds tavro.conf, and
    // the note says which it holds.
    TempDir bare;
    make_dir(bare / "mine");
    add_rules(bare / "mine", "txt /bin/cat\n");
    add_font(bare / "mine");
    CheckRun by_rules = run_check({bare.path});
    ASSERT_FALSE(by_rules.notes.empty()) << by_rules.out;
    EXPECT_EQ(by_rules.notes[0], "note: " + bare.path + "/mine holds tavro.conf, so the check takes it for the folder "
                                 "tavro starts in, and lists every file of " + bare.path);

    // Off a card, tavro's folder alone is all that is listed: where the
    // copy's top is cannot be told.
    CheckRun alone = run_check({copy / "tavro"});
    EXPECT_EQ(said_of(alone, "games/tetris.gpe"), "") << alone.out;
    EXPECT_EQ(said_of(alone, "tavro.gpe"), "Exec: ./tavro.gpe tavro.gpe") << alone.out;
}

// --- one voice on case -------------------------------------------------------

// A rule in capitals on a card whose names the console shows otherwise:
// every line advises the same rule, which is what --fix writes, and none
// advises renaming a file, which the respelt rule would leave unstarted.
TEST_F(OwnerCard, AdvisesTheRuleThatFixWritesAndNeverARename)
{
    CheckRun run = check(".GPE *\n");
    const std::string rule = "rule 1 \".GPE *\"";
    std::vector<std::string> owners;  // the leftovers' own line aside
    for (const std::string &line : run.warnings)
        if (line.find("macOS leftovers") == std::string::npos)
            owners.push_back(line);
    EXPECT_EQ(owners,
              (std::vector<std::string>{
                  "warning: TAVRO/TAVRO.GPE (on the console: tavro/tavro.gpe): " + rule + " matches it only as this "
                  "PC spells it, TAVRO.GPE; the console shows tavro.gpe, which no rule matches: write the rule as "
                  "\".gpe *\"",
                  "warning: GAMES/TETRIS.GPE (on the console: games/tetris.gpe): " + rule + " matches it only as this "
                  "PC spells it, TETRIS.GPE; the console shows tetris.gpe, which no rule matches: write the rule as "
                  "\".gpe *\"",
                  "warning: GAMES/PicoDrive.gpe (on the console: games/PicoDrive.gpe): no rule takes it; " + rule +
                      " would but for case: tavro compares suffixes case and all; write the rule as \".gpe *\""}))
        << run.out;
    CheckRun diff = run_check({"--diff", card.dir + "/tavro", card.dir});
    EXPECT_NE(diff.out.find("\n-.GPE *\n+.gpe *\n"), std::string::npos) << diff.out;
    EXPECT_EQ(said_of(diff, "GAMES/PicoDrive.gpe (on the console: games/PicoDrive.gpe)"),
              "Exec: ./PicoDrive.gpe PicoDrive.gpe")
        << diff.out;
}

// --- launchers written as a PC sees the card ----------------------------------

// From the card's top without /mnt/sd, and as Windows paths: nothing of
// theirs starts on the console, and the line to write is given where the
// card has the launcher.
TEST_F(OwnerCard, LaunchersWrittenAsThePCSeesTheCardFailWithTheLineToWrite)
{
    make_dir(card.dir + "/fceu");
    put_bytes(card.dir + "/fceu/fceu.gpe", "x");
    make_dir(card.dir + "/gpsp");
    put_bytes(card.dir + "/gpsp/gpsp.gpe", "x");
    CheckRun run = check("gpe *\nnes /fceu/fceu.gpe\ngba E:\\gpsp\\gpsp.gpe\nsmd \\pico\\pico.gpe\n");
    std::vector<std::string> rules;
    for (const std::string &line : run.warnings)
        if (line.rfind("warning: rule ", 0) == 0)
            rules.push_back(line);
    const std::string windows = " is a Windows path; the console writes \"/\" between names, has no drive letters, "
                                "and has the card at /mnt/sd; ";
    EXPECT_EQ(rules,
              (std::vector<std::string>{
                  "warning: rule 2 \"nes /fceu/fceu.gpe\": on the console, pressing a file whose name ends in \"nes\" "
                  "does nothing: /fceu/fceu.gpe is not there, since the card is /mnt/sd on the console, and the card "
                  "has it at fceu/fceu.gpe: write \"nes /mnt/sd/fceu/fceu.gpe\"",
                  "warning: rule 3 \"gba E:\\gpsp\\gpsp.gpe\": on the console, pressing a file whose name ends "
                  "in \"gba\" does nothing: \"E:\\gpsp\\gpsp.gpe\"" + windows +
                      "the card has it at gpsp/gpsp.gpe: write \"gba /mnt/sd/gpsp/gpsp.gpe\"",
                  "warning: rule 4 \"smd \\pico\\pico.gpe\": on the console, pressing a file whose name ends "
                  "in \"smd\" does nothing: \"\\pico\\pico.gpe\"" + windows +
                      "write its place on the card after /mnt/sd/, with \"/\" between names"}))
        << run.out;
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.mends, "--fix mends 2 of the warnings above: tavro-check --fix " + card.dir + "/tavro " + card.dir)
        << run.out;
}

// --fix writes the card's place where it is sure: the card has the
// launcher once, and its path is no folder of the console's own. A
// launcher that is not there starts nothing today, so changing it stops
// nothing.
TEST_F(OwnerCard, FixWritesTheLauncherWhereTheCardHasIt)
{
    for (const char *folder : {"/fceu", "/gpsp", "/opt"})
        make_dir(card.dir + folder);
    for (const char *file : {"/fceu/fceu.gpe", "/gpsp/gpsp.gpe", "/opt/unzip.gpe"})
        put_bytes(card.dir + file, "x");
    check("gpe *\nnes /fceu/fceu.gpe\ngba E:\\gpsp\\gpsp.gpe\nsmd \\pico\\pico.gpe\nzip /opt/unzip.gpe\n");
    CheckRun fix = run_check({"--fix", card.dir});
    EXPECT_EQ(remedy_lines(fix.out),
              (std::vector<std::string>{
                  "fixed: tavro.conf: line 2: rule 2 \"nes /fceu/fceu.gpe\": its launcher is now "
                  "\"/mnt/sd/fceu/fceu.gpe\", where the console finds the card's fceu/fceu.gpe; on the console "
                  "\"/fceu/fceu.gpe\" started nothing",
                  "fixed: tavro.conf: line 3: rule 3 \"gba E:\\gpsp\\gpsp.gpe\": its launcher is now "
                  "\"/mnt/sd/gpsp/gpsp.gpe\", where the console finds the card's gpsp/gpsp.gpe; on the console "
                  "\"E:\\gpsp\\gpsp.gpe\" started nothing",
                  "not fixed: tavro.conf: line 4: rule 4 \"smd \\pico\\pico.gpe\": its launcher is left as it "
                  "is, since the card has no such file: write its place on the card after /mnt/sd/, with \"/\" "
                  "between names",
                  "not fixed: tavro.conf: line 5: rule 5 \"zip /opt/unzip.gpe\": its launcher is left as it is, since "
                  "the console has that folder of its own, which may hold it"}))
        << fix.out;
    CheckRun after = run_check({card.dir});
    EXPECT_EQ(after.rules, (std::vector<std::string>{"rule 1: gpe *", "rule 2: nes /mnt/sd/fceu/fceu.gpe",
                                                     "rule 3: gba /mnt/sd/gpsp/gpsp.gpe",
                                                     "rule 4: smd \\pico\\pico.gpe",
                                                     "rule 5: zip /opt/unzip.gpe"}))
        << after.out;
    CheckRun again = run_check({"--fix", card.dir});
    EXPECT_NE(again.out.find("Nothing in tavro.conf is sure to fix."), std::string::npos) << again.out;
}

// On a copy of the card that is not FAT, the launcher may be there in two
// spellings, which the console's FAT could not tell apart: not sure.
TEST(CardCopyLauncher, InTwoSpellingsIsLeft)
{
    TempDir copy;
    for (const char *folder : {"/tavro", "/fceu", "/FCEU"})
        make_dir(copy.path + folder);
    for (const char *file : {"/fceu/fceu.gpe", "/FCEU/fceu.gpe", "/tavro/tavro.gpe"})
        put_bytes(copy.path + file, "x");
    put_bytes(copy.path + "/tavro/tavro.conf", "gpe *\nnes /fceu/fceu.gpe\n");
    CheckRun fix = run_check({"--fix", "--sd", copy.path, copy.path + "/tavro", copy.path});
    EXPECT_EQ(remedy_lines(fix.out),
              (std::vector<std::string>{
                  "not fixed: tavro.conf: line 2: rule 2 \"nes /fceu/fceu.gpe\": its launcher is left as it is, "
                  "since the card has it in more than one spelling but for case, which the console's FAT cannot "
                  "tell apart"}))
        << fix.out;
    EXPECT_EQ(read_file(copy.path + "/tavro/tavro.conf"), "gpe *\nnes /fceu/fceu.gpe\n");
}

// --- tavro.conf in the wrong folder -------------------------------------------

TEST_F(OwnerCard, ARulesFileInAnotherFolderIsNamedWithWhereToMoveIt)
{
    put_bytes(card.dir + "/tavro.conf", "gpe *\n");
    CheckRun run = run_check({card.dir});
    ASSERT_FALSE(run.warnings.empty()) << run.out << run.err;
    EXPECT_EQ(run.warnings[0], "warning: tavro.conf: missing; no file can start: tavro reads only the tavro.conf of "
                               "the folder it starts in, TAVRO/ (on the console: /mnt/sd/tavro/), and the card has one "
                               "elsewhere, tavro.conf (on the console: /mnt/sd/tavro.conf): move it into that folder")
        << run.out;
    // Told once: no second, bare "missing" line.
    EXPECT_EQ(std::count_if(run.warnings.begin(), run.warnings.end(),
                            [](const std::string &line) { return line.rfind("warning: tavro.conf: missing", 0) == 0; }),
              1)
        << run.out;
    EXPECT_EQ(run.exit_code, 1);
}

// tavro's folder given as the card, as a page's folder choice may: the
// launchers on the card are looked for in it, and a note says why.
TEST_F(OwnerCard, TavrosFolderTakenForTheCardIsHintedAt)
{
    make_dir(card.dir + "/fceu");
    put_bytes(card.dir + "/fceu/fceu.gpe", "x");
    put_bytes(card.dir + "/tavro/tavro.conf", "gpe *\nnes /mnt/sd/fceu/fceu.gpe\n");
    const std::string hint = "note: tavro.gpe is in the top folder of what is checked as the card, where the release "
                             "puts it in tavro/: if this is tavro's own folder and not the whole card, the launchers "
                             "under /mnt/sd were looked for in it; check the card itself";
    std::string tavro = card.dir + "/tavro";
    CheckRun wrong = run_check({"--sd", tavro, tavro, tavro});
    EXPECT_TRUE(any_holds(wrong.warnings, "/mnt/sd/fceu/fceu.gpe is missing")) << wrong.out;
    EXPECT_EQ(std::count(wrong.notes.begin(), wrong.notes.end(), hint), 1) << wrong.out;
    CheckRun right = run_check({tavro, card.dir});
    EXPECT_EQ(std::count(right.notes.begin(), right.notes.end(), hint), 0) << right.out;
    EXPECT_FALSE(any_holds(right.warnings, "fceu.gpe is missing")) << right.out;
}

// --- exFAT, however it is mounted ----------------------------------------------

// mount.exfat-fuse, as many desktops mount a card, is a bare "fuseblk":
// the volume itself says exFAT, which the console's kernel cannot read.
TEST(ExfatCard, OnFuseblkIsACardTheConsoleCannotRead)
{
    TempDir work;
    LoopDevice loop;  // detached after the mount is gone
    FuseMount card;
    MountTrouble trouble;
    if (!mount_exfat_image(work.path, &loop, &card, &trouble)) {
        if (skip_or_fail(trouble))
            GTEST_SKIP() << trouble.why;
        return;
    }
    make_dir(card.dir + "/tavro");
    put_bytes(card.dir + "/tavro/tavro.gpe", "x");
    put_bytes(card.dir + "/tavro/tavro.conf", "gpe *\n");
    put_bytes(card.dir + "/tavro/Vera.ttf", read_file(vera_path()));
    CheckRun run = run_check({card.dir});
    EXPECT_EQ(run.warnings, std::vector<std::string>{
                                "warning: on the console tavro sees nothing of this card: the folder checked is on "
                                "exFAT (fuseblk at " + card.dir +
                                "), which the console's kernel cannot read at all; format the card FAT32"})
        << run.out;
    EXPECT_EQ(run.exit_code, 1);
}

// --- a tavro.conf that is no plain text -----------------------------------------

// TextEdit saves rich text by default: its formatting codes are no
// rules, and the line says how to save it as plain text; --fix leaves it.
TEST(RichTextRules, FromTextEditFailWithHowToSaveThemPlain)
{
    TempDir start;
    add_font(start.path);
    write_file(start / "tavro.gpe", "x\n", 0755);
    add_rules(start.path, "{\\rtf1\\ansi\\ansicpg1252\\cocoartf2639\n{\\fonttbl\\f0\\fswiss\\fcharset0 Helvetica;}\n"
                          "\\f0\\fs24 \\cf0 gpe *\\\ngba /mnt/sd/gpsp/gpsp.gpe}");
    const std::string verdict = "tavro.conf: is RTF (rich text, as TextEdit saves by default), not plain text: tavro "
                                "reads its formatting codes as rules, so on the console no file starts";
    CheckRun run = run_check({start.path});
    EXPECT_EQ(run.exit_code, 1);
    ASSERT_FALSE(run.warnings.empty()) << run.out;
    EXPECT_EQ(run.warnings[0],
              "warning: " + verdict + ": in TextEdit choose Format > Make Plain Text, then save it again")
        << run.out;
    // No word on its codes as rules: "is relative", "does not exist".
    EXPECT_FALSE(any_holds(run.warnings, "relative")) << run.out;
    EXPECT_FALSE(any_holds(run.notes, "rule 1 ")) << run.out;
    CheckRun fix = run_check({"--fix", start.path});
    EXPECT_EQ(fix.out.rfind("Nothing in tavro.conf is sure to fix.\nnot fixed: " + verdict +
                                ": left as it is, since its plain text is not sure\n",
                            0),
              0u)
        << fix.out;
}

// --- the report's last line -----------------------------------------------------

// Where --fix would mend a warning, the plain report ends with the count
// and the command to type, the same places given; where not, no line.
TEST_F(OwnerCard, EndsWithTheFixCommandWhereFixWouldMendAWarning)
{
    put_bytes(card.dir + "/tavro/tavro.conf", "*.gpe *\n");
    CheckRun run = run_check({card.dir});
    EXPECT_EQ(run.mends, "--fix mends 1 of the warnings above: tavro-check --fix " + card.dir) << run.out;
    EXPECT_EQ(run.out.substr(run.out.size() - run.mends.size() - 1), run.mends + "\n");

    CheckRun fixed = run_check({"--fix", card.dir});
    // The leftovers are not --fix's, and "*" makes no program of them.
    EXPECT_EQ(fixed.exit_code, 0) << fixed.out;
    EXPECT_EQ(fixed.mends, "") << fixed.out;
    CheckRun after = run_check({card.dir});
    EXPECT_EQ(after.mends, "") << after.out;
    EXPECT_EQ(said_of(after, "GAMES/PicoDrive.gpe (on the console: games/PicoDrive.gpe)"),
              "Exec: ./PicoDrive.gpe PicoDrive.gpe");
}
