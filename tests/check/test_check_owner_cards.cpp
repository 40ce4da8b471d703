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
    EXPECT_EQ(run.warnings,
              (std::vector<std::string>{
                  "warning: TAVRO/._tavro.gpe (on the console: tavro/._tavro.gpe): a macOS leftover: the \"._\" file macOS writes beside every file it "
                  "copies to a FAT card; tavro lists it on the console, and rule 1 \"gpe *\" starts it, which runs "
                  "garbage: delete it" + dot_clean,
                  "warning: GAMES/ (on the console: games/): 2 entries are " + apple + ": \"._TETRIS.GPE\" \"._PicoDrive.gpe\"; tavro lists "
                  "them on the console, and rule 1 \"gpe *\" starts what it takes of them, which runs garbage: delete "
                  "them" + dot_clean}))
        << run.out;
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
