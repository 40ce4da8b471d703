// Names as the console shows them: with --sd, a bare 8.3 name in capitals
// is lower case on the console (its FAT driver's shortname=lower), FAT
// finds launchers whatever their case, and a folder whose entries come
// without a type is the PC mount's doing, not the console's.
#include "check_run.h"

#include "fixture_trees.h"
#include "fs_images.h"

#include <algorithm>
#include <gtest/gtest.h>

// Builds small cards, runs the check on them and compares its verdict on each file, its warnings
// and its notes with the expected text. Several tests run the same tree with and without --sd, so
// that the option alone accounts for any difference. Plain temporary folders serve where names are
// enough; the last two tests mount a FAT or an ext2 image, and end early where that cannot be
// done.
struct NameCase {
    const char *name;     // as this PC shows it
    const char *console;  // as the console shows it
};

TEST(ConsoleNames, OnlyBare83NamesInCapitalsAreLowerCased)
{
    // The first three rows are lowered; the others each break one condition: a small letter, nine
    // characters before the dot, four after it, a second dot, a space, nothing before the dot,
    // bytes outside ASCII.
    const NameCase cases[] = {
        {"DEMO.GPE", "demo.gpe"},   {"NO_GPE", "no_gpe"},         {"A1$~.GPE", "a1$~.gpe"},
        {"Demo.GPE", "Demo.GPE"},   {"LONGNAME1.GPE", "LONGNAME1.GPE"}, {"DEMO.XGPE", "DEMO.XGPE"},
        {"A.B.GPE", "A.B.GPE"},     {"MY GAME.GPE", "MY GAME.GPE"},     {".GPE", ".GPE"},
        {"CAF\xC3\x89.GPE", "CAF\xC3\x89.GPE"},
    };
    TempDir card;
    add_font(card.path);
    // The two rules differ in case and in launcher, so the Exec line shows which spelling was
    // matched. With --sd, DEMO.GPE becomes demo.gpe, takes rule 1 and gives "./demo.gpe demo.gpe";
    // Demo.GPE keeps its capitals, takes rule 2 and gives "/bin/sh Demo.GPE".
    add_rules(card.path, "gpe *\nGPE /bin/sh\n");
    for (const NameCase &c : cases)
        write_file(card / c.name, "", 0755);

    CheckRun sd = run_check({"--sd", card.path, card.path});
    CheckRun pc = run_check({card.path});
    for (const NameCase &c : cases) {
        // Copied into strings so that the comparison below is of text; on the char pointers it
        // would compare addresses.
        std::string name = c.name, console = c.console;
        bool lowered = name != console;
        std::string line = lowered ? name + " (on the console: " + console + ")" : name;
        // Every name ends in GPE, in one case or the other.
        std::string exec = lowered ? "Exec: ./" + console + " " + console : "Exec: /bin/sh " + console;
        EXPECT_EQ(said_of(sd, line), exec) << name << "\n" << sd.out;
        // Without --sd no name is lowered, so rule 2 takes all of them.
        EXPECT_EQ(said_of(pc, name), "Exec: /bin/sh " + name) << name;
    }
}

TEST(ConsoleNames, WarnsOfARuleThatMatchesOnlyThePCsCapitals)
{
    TempDir card;
    add_font(card.path);
    add_rules(card.path, "GPE *\n");
    // The folder is in capitals as well, since the lowering applies to each part of the path: the
    // console's name is games/demo.gpe.
    make_dir(card / "GAMES");
    write_file(card / "GAMES/DEMO.GPE", "", 0755);

    CheckRun run = run_check({"--sd", card.path, card.path});
    EXPECT_EQ(said_of(run, "GAMES/DEMO.GPE (on the console: games/demo.gpe)"), "no rule") << run.out;
    EXPECT_EQ(run.warnings,
              std::vector<std::string>{"warning: GAMES/DEMO.GPE (on the console: games/demo.gpe): rule 1 \"GPE *\" "
                                       "matches it only as this PC spells it, DEMO.GPE; the console shows demo.gpe, "
                                       "which no rule matches: write the rule as \"gpe *\""})
        << run.out;
    // The single warning is enough to make the exit code 1.
    EXPECT_EQ(run.exit_code, 1);
}

TEST(ConsoleNames, FindsLaunchersOnTheCardWhateverTheirCase)
{
    TempDir card;
    add_font(card.path);
    // One launcher is given by its full path on the card, the other by a bare name looked for in
    // the folder being browsed. Both are spelt in small letters, while the files below are in
    // capitals.
    add_rules(card.path, "txt /mnt/sd/apps/view\nogg play\n");
    make_dir(card / "APPS");
    write_file(card / "APPS/VIEW", "", 0755);
    write_file(card / "PLAY", "", 0755);
    write_file(card / "a.txt", "");
    write_file(card / "b.ogg", "");

    CheckRun sd = run_check({"--sd", card.path, card.path});
    EXPECT_EQ(sd.warnings, std::vector<std::string>{}) << sd.out;
    EXPECT_EQ(sd.exit_code, 0) << sd.out;

    // The same card without --sd: "play" no longer finds PLAY, and rule 1's launcher under /mnt/sd
    // draws no warning.
    CheckRun pc = run_check({card.path});
    EXPECT_EQ(pc.warnings, (std::vector<std::string>{
                               "warning: rule 2 \"ogg play\": \"play\" does not start with \"/\", so tavro looks for it in the folder being browsed, and nowhere else",
                               "warning: rule 2 \"ogg play\": play is missing"}))
        << pc.out;
}

TEST(ConsoleNames, OnAFatCardWrittenByMtoolsPredictsTheConsolesLowerCaseName)
{
    TempDir work;
    FuseMount card;  // unmounted before work is removed
    MountTrouble trouble;
    std::string image = work / "fat.img";
    // The chain stops at the first step that fails, and the steps depend on their order: /GAMES
    // has to exist before a file is put in it, and the image has to be complete before it is
    // mounted.
    if (!make_fat_image(image, &trouble) || !fat_image_put(image, "/tavro.conf", "gpe *\n", &trouble) ||
        !fat_image_mkdir(image, "/GAMES", &trouble) || !fat_image_put(image, "/GAMES/DEMO.GPE", "game", &trouble) ||
        !mount_fat_image(image, work / "mnt", &card, &trouble))
    {
        if (skip_or_fail(trouble))
            GTEST_SKIP() << trouble.why;
        // GTEST_SKIP returns by itself; this return covers the other answer of skip_or_fail, so
        // the checks below do not run without a mount.
        return;
    }
    // fusefat shows the bare short name as stored, in capitals.
    ASSERT_GE(index_of(readdir_order(card.dir + "/GAMES"), "DEMO.GPE"), 0);

    CheckRun run = run_check({"--sd", card.dir, card.dir});
    // The rule's suffix is in small letters, so it takes the file by its lowered name, not by the
    // DEMO.GPE that the mount lists.
    EXPECT_EQ(said_of(run, "GAMES/DEMO.GPE (on the console: games/demo.gpe)"), "Exec: ./demo.gpe demo.gpe")
        << run.out;
}

TEST(TypelessFolders, WarnOnThisMachineAndAreANoteWithSd)
{
    TempDir work;
    FuseMount fs;  // unmounted before work is removed
    MountTrouble trouble;
    if (!mount_typeless_ext2(work.path, &fs, &trouble))
    {
        if (skip_or_fail(trouble))
            GTEST_SKIP() << trouble.why;
        return;
    }
    add_rules(fs.dir, "txt /bin/cat\n");
    make_dir(fs.dir + "/games");
    // A file one level down shows whether the check went into the folder or took it for a file.
    write_file(fs.dir + "/games/a.txt", "");

    const std::string what = ": the file system gives its entries no type; tavro shows all its folders as files, "
                             "\".\" and \"..\" included, so none of them can be entered and L does nothing: only "
                             "Start leads out";
    CheckRun pc = run_check({fs.dir});
    // No font is added to this tree, hence the first warning; the second is the one under test.
    EXPECT_EQ(pc.warnings, (std::vector<std::string>{"warning: Vera.ttf: missing; tavro goes straight back to the menu",
                                                     "warning: the top folder" + what}))
        << pc.out;
    EXPECT_EQ(said_of(pc, "games/a.txt"), "") << "tavro cannot enter games";
    // The folder is judged like a file, by its name, and "games" does not end in txt.
    EXPECT_EQ(said_of(pc, "games"), "no rule");

    CheckRun sd = run_check({"--sd", fs.dir, fs.dir});
    EXPECT_EQ(said_of(sd, "games/a.txt"), "Exec: /bin/cat a.txt") << sd.out;
    // Searches for the one note instead of comparing the whole list, so other notes may stand
    // beside it.
    EXPECT_NE(std::find(sd.notes.begin(), sd.notes.end(),
                        "note: the top folder: this PC's mount gives its entries no type; on the console the card's FAT "
                        "driver gives each its type, so the check takes the type each entry has"),
              sd.notes.end())
        << sd.out;
}
