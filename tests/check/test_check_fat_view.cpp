// The console's view of a card: taken by itself where TREE lies on FAT
// (and refused with --no-sd), named with --sd for a copy elsewhere. In it
// names are the console's, launchers are found as FAT finds them and
// every file may run; outside it no advice undoes what the console does
// with a bare 8.3 name in capitals.
#include "check_run.h"

#include "card/card.h"
#include "child.h"
#include "fixture_trees.h"
#include "fs_images.h"
#include "screen_probe.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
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

static PathMount mount_of(const char *point, const char *fs_type, MountKind kind, const char *root = "/")
{
    PathMount m;
    m.mount_point = point;
    m.root = root;
    m.fs_type = fs_type;
    m.kind = kind;
    return m;
}

// The note on a FAT mount that shows one of the card's folders.
static std::string folder_note(const std::string &mount, const std::string &root)
{
    return "note: the folder checked is on a FAT file system (fuse.fusefat at " + mount + "), but that mount shows its folder " +
           root + ", not its root, so it is not taken as the console's card, whose root is /mnt/sd: names and "
           "launchers are judged as this PC shows them; --sd MOUNT, with MOUNT the card's root, judges them as "
           "the console shows them";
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
    const char *note = "note: the folder checked is on a FAT file system (vfat at /media/card), taken as the console's card: names, "
                       "suffixes and launchers are judged as the console shows them, with /media/card as /mnt/sd; "
                       "--no-sd judges them as this PC shows them";
    const char *exfat = "warning: on the console tavro sees nothing of this card: the folder checked is on exFAT "
                        "(exfat at /media/x), which the console's kernel cannot read at all; format the card FAT32";
    const ViewCase cases[] = {
        {"vfat", mount_of("/media/card", "vfat", MOUNT_FAT), "", "/media/card/games", "/media/card", true,
         "/mnt/sd/games", {note}},
        {"the mount's root itself", mount_of("/media/card", "vfat", MOUNT_FAT), "", "/media/card", "/media/card",
         true, "/mnt/sd", {note}},
        {"exFAT: no view, a warning", mount_of("/media/x", "exfat", MOUNT_EXFAT), "", "/media/x/games", "", false,
         "", {exfat}},
        {"exFAT under --sd: the warning still", mount_of("/media/x", "fuseblk.exfat", MOUNT_EXFAT), "/media/x",
         "/media/x/games", "/media/x", false, "",
         {"warning: on the console tavro sees nothing of this card: the folder checked is on exFAT (fuseblk.exfat "
          "at /media/x), which the console's kernel cannot read at all; format the card FAT32"}},
        {"ext4", mount_of("/", "ext4", MOUNT_OTHER), "", "/home/a/card", "", false, "", {}},
        {"--sd wins over a FAT mount", mount_of("/media/card", "vfat", MOUNT_FAT), "/media/card/games",
         "/media/card/games", "/media/card/games", false, "", {}},
        {"names in the console's case: bare 8.3 capitals in lower case",
         mount_of("/media/card", "vfat", MOUNT_FAT), "", "/media/card/TAVRO/GAMES/Tetris", "/media/card", true,
         "/mnt/sd/tavro/games/Tetris", {note}},
        // /mnt/sd would be the folder's place, not the card's root.
        {"a bind mount of the card's folder", mount_of("/media/games", "fuse.fusefat", MOUNT_FAT, "/GAMES"), "",
         "/media/games/Tetris", "", false, "", {folder_note("/media/games", "/GAMES")}},
        {"a bind mount of the card's folder under --sd", mount_of("/media/games", "vfat", MOUNT_FAT, "/GAMES"),
         "/media/games", "/media/games/Tetris", "/media/games", false, "", {}},
        {"a bind mount of a folder of ext4", mount_of("/media/x", "ext4", MOUNT_OTHER, "/home"), "",
         "/media/x/a", "", false, "", {}},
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
        return "note: the folder checked is on a FAT file system (fuse.fusefat at " + card.dir +
               "), taken as the console's card: names, suffixes and launchers are judged as the console shows them, "
               "with " + card.dir + " as /mnt/sd; --no-sd judges them as this PC shows them";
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
                                "\"mp3 /bin/cat\" would but for case: tavro compares suffixes case and all; add a rule "
                                "\"MP3 /bin/cat\" after it, as the suffix as written takes other files"});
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
                  "compares suffixes case and all; add a rule \"MP3 /bin/cat\" after it, as the suffix as written "
                  "takes other files"}))
        << run.out;
    EXPECT_FALSE(any_holds(run.warnings, "write the suffix")) << run.out;
}

TEST_F(FatCardView, ASuffixInThePCsCapitalsIsFlaggedOnlyInTheConsolesView)
{
    // No rule starts the card's two programs, in either view.
    const std::string no_rule = ": tavro lists this program, but pressing it does nothing: no rule starts it; add the "
                                "line \"gpe *\" to tavro.conf";
    CheckRun run = check("JPG /bin/cat\n");
    EXPECT_EQ(run.warnings, (std::vector<std::string>{
                                "warning: GAMES/Tetris/TETRIS.GPE (on the console: games/Tetris/tetris.gpe)" + no_rule,
                                "warning: GAMES/PicoDrive.gpe (on the console: games/PicoDrive.gpe)" + no_rule,
                                "warning: DCIM/IMG_0001.JPG (on the console: dcim/img_0001.jpg): rule 1 \"JPG "
                                "/bin/cat\" matches it only as this PC spells it, IMG_0001.JPG; the console shows "
                                "img_0001.jpg, which no rule matches: write the rule as \"jpg /bin/cat\""}))
        << run.out;
    EXPECT_EQ(run.exit_code, 1);

    // The rule to add is spelt as the console shows the names, here too.
    CheckRun pc = check("JPG /bin/cat\n", {"--no-sd"});
    EXPECT_EQ(pc.warnings, (std::vector<std::string>{"warning: GAMES/Tetris/TETRIS.GPE" + no_rule,
                                                     "warning: GAMES/PicoDrive.gpe" + no_rule}))
        << pc.out;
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
    EXPECT_FALSE(any_holds(run.notes, "is on a FAT file system")) << run.out;
    EXPECT_TRUE(has_line(run.notes, "note: rule 1 \"gpe /mnt/sd/tetris/tetris.gpe\": /mnt/sd/tetris/tetris.gpe found "
                                    "on the card, at " + card.dir + "/GAMES/Tetris/TETRIS.GPE"))
        << run.out;
    EXPECT_EQ(said_of(run, "Tetris/TETRIS.GPE (on the console: Tetris/tetris.gpe)"),
              "Exec: /mnt/sd/tetris/tetris.gpe tetris.gpe");
}

// A mount of the card's GAMES folder alone, bound in a mount namespace
// of the check's own: mountinfo shows its root as /GAMES. It is not the
// card: a launcher under /mnt/sd is not looked for in GAMES, nor are the
// names under it the console's games/...
TEST_F(FatCardView, ABindMountOfOneOfItsFoldersIsNotTakenForTheCard)
{
    add_rules(start.path, "gpe /mnt/sd/games/picodrive.gpe\n");
    std::string bound = real_path(work.path) + "/bound";
    make_dir(bound);
    ChildResult r = run_in_child([&] {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return errno == EPERM ? 10 : 11;
        if (mount((card.dir + "/GAMES").c_str(), bound.c_str(), nullptr, MS_BIND, nullptr) != 0)
            return errno == EPERM ? 10 : 12;
        exec_argv({check_binary(), start.path, bound});
        return 123;
    });
    if (r.exit_code() == 10)
        GTEST_SKIP() << "no right to bind a folder in a mount namespace of its own here";
    std::vector<std::string> lines;
    for (size_t at = 0; at < r.out.size();) {
        size_t end = r.out.find('\n', at);
        lines.push_back(r.out.substr(at, end - at));
        at = end + 1;
    }
    EXPECT_TRUE(has_line(lines, folder_note(bound, "/GAMES"))) << r.out;
    EXPECT_TRUE(has_line(lines, "note: rule 1 \"gpe /mnt/sd/games/picodrive.gpe\": /mnt/sd/games/picodrive.gpe is "
                                "on the card; not checked without --sd MOUNT"))
        << r.out;
    EXPECT_TRUE(has_line(lines, "PicoDrive.gpe: Exec: /mnt/sd/games/picodrive.gpe PicoDrive.gpe")) << r.out;
    EXPECT_FALSE(any_holds(lines, "(on the console: ")) << r.out;
    EXPECT_FALSE(any_holds(lines, "taken as the console's card:")) << r.out;
    EXPECT_EQ(r.exit_code(), 1) << r.out;  // Tetris/TETRIS.GPE in this machine's capitals
}

// --- the tavro folder in 8.3 capitals --------------------------------------

// tavro's own folder as a camera or an old tool writes it, bare 8.3 names
// in capitals (TAVRO.CONF, too long for 8.3, has a long name in
// capitals): the console starts tavro in /mnt/sd/tavro, opens vera.ttf
// as Vera.ttf and TAVRO.CONF as tavro.conf, and shows tavro.gpe.
struct TavroFolder {
    std::string start;                 // START and TREE: the folder alone, not the card
    std::vector<std::string> options;  // before them
    bool detected;                     // the FAT mount is taken by itself
};

static void check_tavro_folder(const TavroFolder &place, const std::string &detected_note)
{
    SCOPED_TRACE(place.start);
    std::vector<std::string> args = place.options;
    args.push_back(place.start);
    args.push_back(place.start);
    CheckRun run = run_check(args);
    EXPECT_EQ(run.rules, std::vector<std::string>{"rule 1: gpe *"}) << run.out;
    std::vector<std::string> files = run.files;
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"TAVRO.CONF: no rule",
                                               "TAVRO.GPE (on the console: tavro.gpe): Exec: ./tavro.gpe tavro.gpe",
                                               "VERA.TTF (on the console: vera.ttf): no rule"}));
    std::vector<std::string> notes = {
        "note: Vera.ttf: spelt VERA.TTF here; the console's FAT ignores case, so tavro reads it: checked as Vera.ttf",
        "note: tavro.conf: spelt TAVRO.CONF here; the console's FAT ignores case, so tavro reads it: checked as "
        "tavro.conf"};
    if (place.detected)
        notes.insert(notes.begin(), detected_note);
    EXPECT_EQ(run.notes, notes) << run.out;
    EXPECT_EQ(run.warnings, std::vector<std::string>{}) << run.out;
    EXPECT_EQ(run.exit_code, 0);

    // The console's names, START's among them.
    args.insert(args.begin(), "--json");
    CheckRun data = run_check(args);
    for (const char *path : {"\"console_path\":\"/mnt/sd/tavro/tavro.gpe\"",
                             "\"console_path\":\"/mnt/sd/tavro/vera.ttf\",\"line\":null"})
        EXPECT_NE(data.out.find(path), std::string::npos) << path << "\n" << data.out;

    // --diff checks in a START of its own, which has the font too.
    args[0] = "--diff";
    CheckRun diff = run_check(args);
    EXPECT_EQ(diff.warnings, std::vector<std::string>{}) << diff.out;
    EXPECT_EQ(diff.exit_code, 0);
}

TEST(TavroFolderInCapitals, IsTheConsolesOnAFatCardAndOnACopyWithSd)
{
    TempDir work, copy;
    FuseMount card;  // unmounted before work is removed
    MountTrouble trouble;
    std::string image = work / "card.img", font = read_file(vera_path());
    bool made = make_fat_image(image, &trouble) && fat_image_mkdir(image, "/TAVRO", &trouble) &&
                fat_image_put(image, "/TAVRO/TAVRO.GPE", "x\n", &trouble) &&
                fat_image_put(image, "/TAVRO/TAVRO.CONF", "gpe *\n", &trouble) &&
                fat_image_put(image, "/TAVRO/VERA.TTF", font, &trouble);
    if (!made || !mount_fat_image(image, work / "sdcard", &card, &trouble)) {
        if (skip_or_fail(trouble))
            GTEST_SKIP() << trouble.why;
        return;
    }
    // mtools keeps the 8.3 names as short entries alone.
    std::vector<std::string> slots;
    for (const FatSlot &slot : fat_image_slots(image, "/TAVRO"))
        slots.push_back(slot.short_name + (slot.has_long_name ? " (long)" : ""));
    EXPECT_EQ(slots, (std::vector<std::string>{".", "..", "TAVRO.GPE", "TAVRO~1.CON (long)", "VERA.TTF"}));
    check_tavro_folder({card.dir + "/TAVRO", {}, true},
                       "note: the folder checked is on a FAT file system (fuse.fusefat at " + card.dir +
                           "), taken as the console's card: names, suffixes and launchers are judged as the "
                           "console shows them, with " + card.dir + " as /mnt/sd; --no-sd judges them as this PC "
                           "shows them");

    // The same folder copied to this machine's file system, as a PC shows it.
    make_dir(copy / "TAVRO");
    write_file(copy / "TAVRO/TAVRO.GPE", "x\n", 0755);
    write_file(copy / "TAVRO/TAVRO.CONF", "gpe *\n", 0644);
    write_file(copy / "TAVRO/VERA.TTF", font, 0644);
    check_tavro_folder({copy / "TAVRO", {"--sd", copy.path}, false}, "");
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
                                "\"mp3 /bin/cat\" would but for case: tavro compares suffixes case and all; add a rule "
                                "\"MP3 /bin/cat\" after it, as the suffix as written takes other files"})
        << run.out;
}

TEST(CardCopy, WithoutSdNamesSdWhereTheConsoleWouldLowerTheName)
{
    TempDir copy;
    copy_of_the_card(copy.path);
    CheckRun run = run_check({copy.path});
    EXPECT_FALSE(any_holds(run.notes, "is on a FAT file system")) << run.out;
    EXPECT_EQ(said_of(run, "GAMES/Tetris/TETRIS.GPE"), "no rule");
    EXPECT_EQ(run.warnings,
              (std::vector<std::string>{
                  "warning: GAMES/Tetris/TETRIS.GPE: no rule takes it here; rule 1 \"gpe *\" would but for case, and "
                  "the console shows a bare 8.3 name in capitals in lower case, tetris.gpe, which the rule takes: "
                  "--sd MOUNT judges names as the console shows them",
                  "warning: GAMES/gpsp.gpe: no execute permission, but rule 1 \"gpe *\" runs it itself; tavro prints "
                  "its Exec line and nothing starts",
                  "warning: MUSIC/Crazy.MP3: no rule takes it; rule 3 \"mp3 /bin/cat\" would but for case: tavro "
                  "compares suffixes case and all; add a rule \"MP3 /bin/cat\" after it, as the suffix as written "
                  "takes other files"}))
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
