// A run from a FAT card, as on the console: the install output copied to
// a folder on a FAT32 image (bytes only), the installed tavro.gpe started
// there, listing in the card's own order, walking up with L and starting
// a "*" program that sits on the card. Before it is mounted, mtools writes
// names into the card folder as cameras and PC tools do: a bare 8.3 name
// (no long-name entry), a long name with accents and a long mixed-case
// name. tavro draws each exactly as fusefat presents it, accents included.
//
// Where fusefat differs from the console: it shows a bare 8.3 name as it
// is stored, in upper case (DEMO.GPE), while the console's vfat driver
// (shortname=lower) shows it in lower case (demo.gpe). Both give long
// names as UTF-8.
#include "session_checks.h"
#include "console.h"
#include "fat_card.h"
#include "fixture_trees.h"
#include "session.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// A folder on the card and what was made in it, in order: FAT lists a
// subdirectory's entries as ".", ".." and then in the order they were
// made, the order the browser must keep within each kind.
struct CardFolder {
    std::string path;
    std::vector<ReadEntry> made{{".", true}, {"..", true}};

    explicit CardFolder(const std::string &at) : path(at) {}
    void dir(const std::string &name)
    {
        make_dir(path + "/" + name);
        made.push_back({name, true});
    }
    void file(const std::string &name, const std::string &bytes)
    {
        put_bytes(path + "/" + name, bytes);
        made.push_back({name, false});
    }
    std::vector<std::string> made_names() const
    {
        std::vector<std::string> names;
        for (const ReadEntry &e : made)
            names.push_back(e.name);
        return names;
    }
    // Directories first, each kind in the order made.
    ExpectedScreen screen(int index) const
    {
        ExpectedScreen s;
        s.path = real_path(path);
        for (bool dirs : {true, false})
            for (const ReadEntry &e : made)
                if (e.is_dir == dirs)
                    s.entries.push_back(e);
        s.cursor_row = console::FIRST_ENTRY_ROW + index;
        return s;
    }
    int index_in_listing(const std::string &name) const { return index_of(screen(0).entries, name); }
};

std::vector<std::string> names_of(const std::vector<ReadEntry> &entries)
{
    std::vector<std::string> names;
    for (const ReadEntry &e : entries)
        names.push_back(e.name);
    return names;
}

}  // namespace

TEST(FatCard, InstalledFolderListsInCardOrderWalksUpWithLAndStartsAStarProgram)
{
    TempDir work;
    FuseMount card;  // unmounted before work is removed
    MountTrouble trouble;
    std::string image = card_image(work.path);
    // Made with mtools, so no PC's vfat driver decides how they are stored.
    const std::string bare = "DEMO.GPE", accented = "Caf\xc3\xa9 Ol\xc3\xa9.txt", mixed = "Mixed Case Name.Text";
    if (!make_fat_image(image, &trouble) || !fat_image_mkdir(image, "/tavro", &trouble) ||
        !fat_image_put(image, "/tavro/" + bare, "bare 8.3\n", &trouble) ||
        !fat_image_put(image, "/tavro/" + accented, "accents\n", &trouble) ||
        !fat_image_put(image, "/tavro/" + mixed, "mixed case\n", &trouble) ||
        !mount_fat_card(work.path, &card, &trouble)) {
        if (skip_or_fail(trouble))
            GTEST_SKIP() << trouble.why;
        return;
    }
    std::vector<FatSlot> slots = fat_image_slots(image, "/TAVRO");
    ASSERT_EQ(slots.size(), 5u) << "., .., and the three names";
    EXPECT_EQ(slots[2].short_name, bare);
    EXPECT_FALSE(slots[2].has_long_name) << "mtools gave " << bare << " a long name";
    EXPECT_TRUE(slots[3].has_long_name);
    EXPECT_TRUE(slots[4].has_long_name);

    std::string install = work / "install", why;
    ASSERT_TRUE(install_card_folder(install, &why)) << why;
    for (const char *shipped : {"tavro.gpe", "tavro.conf", "Vera.ttf", "Vera-COPYRIGHT.txt"}) {
        struct stat st;
        ASSERT_EQ(stat((install + "/" + shipped).c_str(), &st), 0) << "the install made no " << shipped;
    }

    // The card folder, then names that neither name order nor a hash
    // order would put where FAT does, files and directories mixed.
    CardFolder folder(card.dir + "/tavro");
    for (const std::string &name : {bare, accented, mixed})
        folder.made.push_back({name, false});
    for (const std::string &name : copy_folder_bytes(install, folder.path))
        folder.made.push_back({name, false});
    folder.dir("zeta");
    folder.file("notes.txt", "notes\n");
    folder.dir("games");
    folder.file("alpha.txt", "first letter, last made\n");
    folder.dir("Apps");
    CardFolder games(folder.path + "/games");
    // The card's tavro.conf starts .gpe programs with the launcher "*".
    games.file("hello.gpe", read_file(recorder_path()));
    games.dir("Scores");

    ASSERT_EQ(names_of(readdir_order(folder.path)), folder.made_names())
        << "the card does not list in the order entries were made";
    ASSERT_EQ(names_of(readdir_order(games.path)), games.made_names());

    int games_at = folder.index_in_listing("games");
    int hello_at = games.index_in_listing("hello.gpe");
    ASSERT_EQ(games_at, 3);  // after ".", ".." and zeta
    ASSERT_EQ(hello_at, 3);  // after ".", ".." and Scores

    SessionOptions options;
    options.program = folder.path + "/tavro.gpe";
    options.start_dir = folder.path;
    options.with_menu = false;  // the run ends with the launch
    Script &script = options.script;
    script.frame("start");
    move_down_to(script, games_at).tap(GP2X_BUTTON_R).frame("in-games");
    // L activates the second entry, ".." on FAT.
    script.tap(GP2X_BUTTON_L).frame("back");
    move_down_to(script, games_at).tap(GP2X_BUTTON_R);
    move_down_to(script, hello_at).press(GP2X_BUTTON_R);
    Session s = run_session(options);
    if (!session_ran(s))
        return;

    ASSERT_NO_FATAL_FAILURE(expect_launched(s, "./hello.gpe", "hello.gpe", real_path(games.path)));
    expect_frames(s, {
        {"start", folder.screen(0)},
        {"in-games", games.screen(0)},
        {"back", folder.screen(0)},
    });
}
