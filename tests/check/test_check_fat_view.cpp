// The console's view of a card: taken by itself where TREE lies on FAT
// (and refused with --no-sd), named with --sd for a copy elsewhere. In it
// names are the console's, launchers are found as FAT finds them and
// every file may run; outside it no advice undoes what the console does
// with a bare 8.3 name in capitals.
#include "check_run.h"

#include "card/card.h"
#include "fixture_trees.h"
#include "fs_images.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>

static bool has_line(const std::vector<std::string> &lines, const std::string &line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

static bool any_holds(const std::vector<std::string> &lines, const std::string &part)
{
    for (const std::string &line : lines)
        if (line.find(part) != std::string::npos)
            return true;
    return false;
}

// --- the decision, on mounts made by hand ---------------------------------

static PathMount mount_of(const char *point, const char *fs_type, MountKind kind)
{
    PathMount m;
    m.mount_point = point;
    m.root = "/";
    m.fs_type = fs_type;
    m.kind = kind;
    return m;
}

struct ViewCase {
    const char *what;
    PathMount mount;
    const char *sd;            // --sd MOUNT already resolved, or ""
    const char *tree;
    const char *mount_after;   // places.mount afterwards
    bool detected;
    const char *console_tree;  // when the view is taken
    std::vector<std::string> findings;  // "warning: " or "note: " and the text
};

TEST(CardView, IsTheConsolesOnFatOnlyAndTellsOfExfat)
{
    const char *note = "note: TREE is on a FAT file system (vfat at /media/card), taken as the console's card: names, "
                       "suffixes and launchers are judged as the console shows them, with /media/card as /mnt/sd; "
                       "--no-sd judges them as this machine shows them";
    const char *exfat = "warning: TREE is on exFAT (exfat at /media/x): the console's kernel cannot read an exFAT "
                        "card at all, so tavro sees none of it; format the card FAT32";
    const ViewCase cases[] = {
        {"vfat", mount_of("/media/card", "vfat", MOUNT_FAT), "", "/media/card/games", "/media/card", true,
         "/mnt/sd/games", {note}},
        {"the mount's root itself", mount_of("/media/card", "vfat", MOUNT_FAT), "", "/media/card", "/media/card",
         true, "/mnt/sd", {note}},
        {"exFAT: no view, a warning", mount_of("/media/x", "exfat", MOUNT_EXFAT), "", "/media/x/games", "", false,
         "", {exfat}},
        {"exFAT under --sd: the warning still", mount_of("/media/x", "fuseblk.exfat", MOUNT_EXFAT), "/media/x",
         "/media/x/games", "/media/x", false, "",
         {"warning: TREE is on exFAT (fuseblk.exfat at /media/x): the console's kernel cannot read an exFAT card "
          "at all, so tavro sees none of it; format the card FAT32"}},
        {"ext4", mount_of("/", "ext4", MOUNT_OTHER), "", "/home/a/card", "", false, "", {}},
        {"--sd wins over a FAT mount", mount_of("/media/card", "vfat", MOUNT_FAT), "/media/card/games",
         "/media/card/games", "/media/card/games", false, "", {}},
    };
    for (const ViewCase &c : cases) {
        CheckPlaces places;
        places.tree = c.tree;
        places.mount = c.sd;
        places.console_tree = "unchanged";
        take_card_view(c.mount, &places);
        EXPECT_EQ(places.mount, c.mount_after) << c.what;
        EXPECT_EQ(places.detected, c.detected) << c.what;
        EXPECT_EQ(places.console_tree, c.detected ? c.console_tree : "unchanged") << c.what;
        Findings findings;
        card_findings(places, &findings);
        std::vector<std::string> said;
        for (const Finding &f : findings)
            said.push_back((f.level == WARNING ? "warning: " : "note: ") + f.text);
        EXPECT_EQ(said, c.findings) << c.what;
    }
}

// --- a FAT card written by mtools, mounted with fusefat --------------------

// The card as a camera, a PC and an old tool leave it: bare 8.3 names in
// capitals (short entries alone), mixed case and an accented long name.
class FatCardView : public ::testing::Test {
protected:
    TempDir work;
    TempDir start;  // tavro.conf and Vera.ttf, apart from the card
    FuseMount card; // unmounted before work is removed

    void SetUp() override
    {
        MountTrouble trouble;
        std::string image = work / "fat.img";
        const char *const folders[] = {"/GAMES", "/GAMES/Tetris", "/DCIM", "/MUSIC"};
        const char *const files[] = {"/GAMES/Tetris/TETRIS.GPE", "/GAMES/PicoDrive.gpe", "/DCIM/IMG_0001.JPG",
                                     "/Caf\xC3\xA9.txt", "/MUSIC/Crazy.MP3", "/MUSIC/song.mp3"};
        bool made = make_fat_image(image, &trouble);
        for (const char *folder : folders)
            made = made && fat_image_mkdir(image, folder, &trouble);
        for (const char *file : files)
            made = made && fat_image_put(image, file, "x", &trouble);
        if (!made || !mount_fat_image(image, work / "mnt", &card, &trouble)) {
            if (skip_or_fail(trouble))
                GTEST_SKIP() << trouble.why;
            FAIL() << trouble.why;
        }
        add_font(start.path);
    }

    CheckRun check(const std::string &rules, const std::vector<std::string> &options = {})
    {
        add_rules(start.path, rules);
        std::vector<std::string> args = options;
        args.push_back(start.path);
        args.push_back(card.dir);
        return run_check(args);
    }

    std::string detected() const
    {
        return "note: TREE is on a FAT file system (fuse.fusefat at " + card.dir +
               "), taken as the console's card: names, suffixes and launchers are judged as the console shows them, "
               "with " + card.dir + " as /mnt/sd; --no-sd judges them as this machine shows them";
    }
};

static const char RULES[] = "gpe *\njpg /bin/cat\ntxt /bin/cat\nmp3 /bin/cat\n";

TEST_F(FatCardView, TakesTheConsolesNamesByItselfAndSaysSo)
{
    CheckRun run = check(RULES);
    EXPECT_EQ(said_of(run, "GAMES/Tetris/TETRIS.GPE (on the console: games/Tetris/tetris.gpe)"),
              "Exec: ./tetris.gpe tetris.gpe")
        << run.out;
    EXPECT_EQ(said_of(run, "DCIM/IMG_0001.JPG (on the console: dcim/img_0001.jpg)"), "Exec: /bin/cat img_0001.jpg");
    EXPECT_EQ(said_of(run, "Caf\xC3\xA9.txt"), "Exec: /bin/cat Caf\xC3\xA9.txt");
    EXPECT_EQ(said_of(run, "GAMES/PicoDrive.gpe (on the console: games/PicoDrive.gpe)"),
              "Exec: ./PicoDrive.gpe PicoDrive.gpe");
    // The one file the console leaves without a rule, with its own hint
    // though rule 4 takes song.mp3.
    EXPECT_EQ(run.warnings, std::vector<std::string>{
                                "warning: MUSIC/Crazy.MP3 (on the console: music/Crazy.MP3): no rule takes it; rule 4 "
                                "\"mp3 /bin/cat\" would but for case: tavro compares suffixes case and all; rename it "
                                "to end in \"mp3\""});
    ASSERT_FALSE(run.notes.empty());
    EXPECT_EQ(run.notes[0], detected());
    EXPECT_EQ(std::count(run.notes.begin(), run.notes.end(), detected()), 1);
}

TEST_F(FatCardView, WithNoSdGivesNoAdviceThatWouldUndoTheConsolesLowerCase)
{
    CheckRun run = check(RULES, {"--no-sd"});
    EXPECT_EQ(said_of(run, "GAMES/Tetris/TETRIS.GPE"), "no rule") << run.out;
    EXPECT_FALSE(has_line(run.notes, detected()));
    const std::string sd = ", which the rule takes: --sd MOUNT judges names as the console shows them";
    EXPECT_EQ(run.warnings,
              (std::vector<std::string>{
                  "warning: rule 2 \"jpg /bin/cat\" matches no file here; DCIM/IMG_0001.JPG would match but for case, "
                  "and the console shows a bare 8.3 name in capitals in lower case, img_0001.jpg" + sd,
                  // mtools keeps song.mp3 as a short entry alone, which
                  // fusefat shows in capitals.
                  "warning: rule 4 \"mp3 /bin/cat\" matches no file here; MUSIC/SONG.MP3 would match but for case, "
                  "and the console shows a bare 8.3 name in capitals in lower case, song.mp3" + sd,
                  "warning: GAMES/Tetris/TETRIS.GPE: no rule takes it here; rule 1 \"gpe *\" would but for case, and "
                  "the console shows a bare 8.3 name in capitals in lower case, tetris.gpe" + sd,
                  "warning: MUSIC/Crazy.MP3: no rule takes it; rule 4 \"mp3 /bin/cat\" would but for case: tavro "
                  "compares suffixes case and all; rename it to end in \"mp3\""}))
        << run.out;
    EXPECT_FALSE(any_holds(run.warnings, "write the suffix")) << run.out;
}

TEST_F(FatCardView, ASuffixInThePCsCapitalsIsFlaggedOnlyInTheConsolesView)
{
    CheckRun run = check("JPG /bin/cat\n");
    EXPECT_EQ(run.warnings, std::vector<std::string>{
                                "warning: DCIM/IMG_0001.JPG (on the console: dcim/img_0001.jpg): rule 1 \"JPG "
                                "/bin/cat\" matches it only as this PC spells it, IMG_0001.JPG; the console shows "
                                "img_0001.jpg, which no rule matches: write the suffix in lower case"})
        << run.out;
    EXPECT_EQ(run.exit_code, 1);

    CheckRun pc = check("JPG /bin/cat\n", {"--no-sd"});
    EXPECT_EQ(pc.warnings, std::vector<std::string>{}) << pc.out;
    EXPECT_EQ(pc.exit_code, 0);
}

TEST_F(FatCardView, FindsLaunchersAsFatDoesAndNamesThemAsTheCardSpellsThem)
{
    CheckRun run = check("gpe /mnt/sd/games/picodrive.gpe\nzip /mnt/sd/GAMES\ntxt /mnt/sd/\n");
    EXPECT_TRUE(has_line(run.notes, "note: rule 1 \"gpe /mnt/sd/games/picodrive.gpe\": /mnt/sd/games/picodrive.gpe "
                                    "found on the card, at " + card.dir + "/GAMES/PicoDrive.gpe"))
        << run.out;
    EXPECT_EQ(run.warnings, (std::vector<std::string>{
                                "warning: rule 2 \"zip /mnt/sd/GAMES\": /mnt/sd/GAMES is a folder, not a program (at " +
                                    card.dir + "/GAMES)",
                                "warning: rule 3 \"txt /mnt/sd/\": /mnt/sd/ is the card's root folder, not a program"}))
        << run.out;
}

TEST_F(FatCardView, AnExplicitSdWins)
{
    // The card's GAMES folder named as the card: its files are then under
    // /mnt/sd/tetris, and the FAT mount above it is not told of.
    add_rules(start.path, "gpe /mnt/sd/tetris/tetris.gpe\n");
    CheckRun run = run_check({"--sd", card.dir + "/GAMES", start.path, card.dir + "/GAMES"});
    EXPECT_FALSE(any_holds(run.notes, "TREE is on a FAT file system")) << run.out;
    EXPECT_TRUE(has_line(run.notes, "note: rule 1 \"gpe /mnt/sd/tetris/tetris.gpe\": /mnt/sd/tetris/tetris.gpe found "
                                    "on the card, at " + card.dir + "/GAMES/Tetris/TETRIS.GPE"))
        << run.out;
    EXPECT_EQ(said_of(run, "Tetris/TETRIS.GPE (on the console: Tetris/tetris.gpe)"),
              "Exec: /mnt/sd/tetris/tetris.gpe tetris.gpe");
}

// --- a copy of the card on this machine's file system ------------------

// As a copy leaves it: no file may run (mode 644), names as the card had
// them.
static void copy_of_the_card(const std::string &dir)
{
    add_font(dir);
    add_rules(dir, "gpe *\nzip /mnt/sd/GAMES/gpsp.gpe\nmp3 /bin/cat\n");
    make_dir(dir + "/GAMES");
    make_dir(dir + "/GAMES/Tetris");
    make_dir(dir + "/MUSIC");
    write_file(dir + "/GAMES/Tetris/TETRIS.GPE", "", 0644);
    write_file(dir + "/GAMES/gpsp.gpe", "", 0644);
    write_file(dir + "/GAMES/rom.zip", "");
    write_file(dir + "/MUSIC/Crazy.MP3", "");
    write_file(dir + "/MUSIC/song.mp3", "");
}

TEST(CardCopy, WithSdSpeaksWithOneVoiceOfFilesThatMayRun)
{
    TempDir copy;
    copy_of_the_card(copy.path);
    CheckRun run = run_check({"--sd", copy.path, copy.path});
    // FAT lets every file run: the launcher is found, and the copy's
    // missing bits are a note, never also a warning.
    EXPECT_FALSE(any_holds(run.warnings, "gpsp.gpe")) << run.out;
    EXPECT_TRUE(any_holds(run.notes, "found on the card, at " + real_path(copy.path) + "/GAMES/gpsp.gpe")) << run.out;
    EXPECT_TRUE(has_line(run.notes, "note: GAMES/gpsp.gpe (on the console: games/gpsp.gpe): no execute permission, "
                                    "but rule 1 \"gpe *\" runs it itself (harmless on the console's FAT card, where "
                                    "every file may run)"))
        << run.out;
    EXPECT_EQ(said_of(run, "GAMES/Tetris/TETRIS.GPE (on the console: games/Tetris/tetris.gpe)"),
              "Exec: ./tetris.gpe tetris.gpe");
    EXPECT_EQ(run.warnings, std::vector<std::string>{
                                "warning: MUSIC/Crazy.MP3 (on the console: music/Crazy.MP3): no rule takes it; rule 3 "
                                "\"mp3 /bin/cat\" would but for case: tavro compares suffixes case and all; rename it "
                                "to end in \"mp3\""})
        << run.out;
}

TEST(CardCopy, WithoutSdNamesSdWhereTheConsoleWouldLowerTheName)
{
    TempDir copy;
    copy_of_the_card(copy.path);
    CheckRun run = run_check({copy.path});
    EXPECT_FALSE(any_holds(run.notes, "TREE is on a FAT file system")) << run.out;
    EXPECT_EQ(said_of(run, "GAMES/Tetris/TETRIS.GPE"), "no rule");
    EXPECT_EQ(run.warnings,
              (std::vector<std::string>{
                  "warning: GAMES/Tetris/TETRIS.GPE: no rule takes it here; rule 1 \"gpe *\" would but for case, and "
                  "the console shows a bare 8.3 name in capitals in lower case, tetris.gpe, which the rule takes: "
                  "--sd MOUNT judges names as the console shows them",
                  "warning: GAMES/gpsp.gpe: no execute permission, but rule 1 \"gpe *\" runs it itself; tavro prints "
                  "its Exec line and nothing starts",
                  "warning: MUSIC/Crazy.MP3: no rule takes it; rule 3 \"mp3 /bin/cat\" would but for case: tavro "
                  "compares suffixes case and all; rename it to end in \"mp3\""}))
        << run.out;
}

TEST(CardCopy, ALauncherThatIsAFolderIsCalledOne)
{
    TempDir copy;
    add_font(copy.path);
    add_rules(copy.path, "zip apps\n");
    make_dir(copy / "apps");
    write_file(copy / "rom.zip", "");
    CheckRun run = run_check({copy.path});
    EXPECT_TRUE(has_line(run.warnings, "warning: rule 1 \"zip apps\": apps is a folder, not a program")) << run.out;
}

TEST(CardArguments, SdAndNoSdTogetherAreAUsageError)
{
    TempDir card;
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"--sd", card.path, "--no-sd", card.path},
          std::vector<std::string>{"--no-sd", "--sd", card.path, card.path},
          std::vector<std::string>{"--no-sd", "--no-sd", card.path}}) {
        CheckRun run = run_check(args);
        EXPECT_EQ(run.exit_code, 2) << args[0] << " " << args[1];
        EXPECT_EQ(run.out, "");
    }
}

// --- the run that docs/tavro-check.md shows ------------------------------

static const char SAMPLE_COMMAND[] = "    $ tavro-check /tmp/sdcard\n";
static const char SAMPLE_MOUNT[] = "/tmp/sdcard";

// The lines of the document's sample run, unindented, up to the blank
// line that ends the block; the mount spelt as here.
static std::vector<std::string> sample_lines(const std::string &mount)
{
    std::string text = read_file(std::string(TAVRO_SOURCE_DIR) + "/docs/tavro-check.md");
    std::vector<std::string> lines;
    size_t at = text.find(SAMPLE_COMMAND);
    if (at == std::string::npos)
        return lines;
    for (at += strlen(SAMPLE_COMMAND); at < text.size();) {
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end - at);
        if (line.compare(0, 4, "    ") != 0)
            break;
        line = line.substr(4);
        for (size_t m = line.find(SAMPLE_MOUNT); m != std::string::npos; m = line.find(SAMPLE_MOUNT, m))
            line.replace(m, strlen(SAMPLE_MOUNT), mount);
        lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

TEST(DocsFatSample, IsWhatTheCheckPrintsOnTheSameCard)
{
    TempDir work, font;
    FuseMount card;  // unmounted before work is removed
    MountTrouble trouble;
    add_font(font.path);
    std::string image = work / "card.img";
    // Made as the document's card was: in this order, which is the
    // order FAT lists it in.
    bool made = make_fat_image(image, &trouble) &&
                fat_image_put(image, "/tavro.conf", "gpe *\njpg /mnt/sd/apps/picview.gpe\ntxt /bin/cat\n",
                              &trouble) &&
                fat_image_put(image, "/Vera.ttf", read_file(font / "Vera.ttf"), &trouble);
    for (const char *folder : {"/GAMES", "/GAMES/Tetris", "/DCIM", "/apps"})
        made = made && fat_image_mkdir(image, folder, &trouble);
    for (const char *file : {"/GAMES/Tetris/TETRIS.GPE", "/GAMES/PicoDrive.gpe", "/DCIM/IMG_0001.JPG",
                             "/apps/PicView.gpe", "/Caf\xC3\xA9.txt"})
        made = made && fat_image_put(image, file, "x\n", &trouble);
    if (!made || !mount_fat_image(image, work / "sdcard", &card, &trouble)) {
        if (skip_or_fail(trouble))
            GTEST_SKIP() << trouble.why;
        return;
    }
    std::vector<std::string> sample = sample_lines(card.dir);
    ASSERT_FALSE(sample.empty()) << "docs/tavro-check.md lacks the run on a FAT card";
    CheckRun run = run_check({card.dir});
    std::vector<std::string> printed;
    for (size_t at = 0; at < run.out.size();) {
        size_t end = run.out.find('\n', at);
        printed.push_back(run.out.substr(at, end - at));
        at = end + 1;
    }
    EXPECT_EQ(printed, sample) << run.out;
    EXPECT_EQ(run.exit_code, 0);
}
