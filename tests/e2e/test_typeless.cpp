// A folder on a file system that gives no entry type (DT_UNKNOWN), such as
// the console's RAM file systems or ext2 without the filetype feature:
// tavro takes the type from readdir alone, so every folder there is a
// file to it, "." and ".." included. None can be entered, L does nothing,
// and Start still hands over to the menu.
#include "session_checks.h"
#include "console.h"
#include "fixture_trees.h"
#include "fs_images.h"
#include "session.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

bool is_directory(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<unsigned char> types_of(const std::string &dir)
{
    std::vector<unsigned char> types;
    DIR *d = opendir(dir.c_str());
    while (const dirent *e = d == nullptr ? nullptr : readdir(d))
        types.push_back(e->d_type);
    if (d != nullptr)
        closedir(d);
    return types;
}

}  // namespace

TEST(Typeless, FoldersAreDrawnAsFilesAndNoneIsEntered)
{
    TempDir work;
    FuseMount mount;  // unmounted before work is removed
    MountTrouble trouble;
    if (!mount_typeless_ext2(work.path, &mount, &trouble)) {
        if (skip_or_fail(trouble))
            GTEST_SKIP() << trouble.why;
        return;
    }
    std::string tree = mount.dir + "/card";
    make_dir(tree);
    copy_font(tree);
    add_rules(tree, "run *\ntxt /bin/cat\n");
    make_dir(tree + "/games");
    write_file(tree + "/games/inside.txt", "not to be seen\n");
    write_file(tree + "/readme.txt", "hello\n");

    std::vector<ReadEntry> read = readdir_order(tree);
    ASSERT_EQ(types_of(tree), std::vector<unsigned char>(read.size(), DT_UNKNOWN))
        << "this file system gives entry types after all";
    ASSERT_EQ(read[1].name, "..");
    ASSERT_TRUE(is_directory(tree + "/games") && is_directory(tree + "/.."));

    // What the console shows there: readdir's order, all in the file colour.
    auto screen = [&](int index) {
        ExpectedScreen s;
        s.path = real_path(tree);
        for (const ReadEntry &e : read)
            s.entries.push_back({e.name, false});
        s.cursor_row = console::FIRST_ENTRY_ROW + index;
        return s;
    };
    int games = index_of(screen(0).entries, "games");
    ASSERT_GE(games, 0);

    SessionOptions options;
    options.start_dir = tree;
    Script &script = options.script;
    script.frame("start");
    move_down_to(script, games).tap(GP2X_BUTTON_R).frame("games-activated");
    script.tap(GP2X_BUTTON_UP, games).tap(GP2X_BUTTON_R).frame("dot-activated");
    script.tap(GP2X_BUTTON_L).frame("parent-pressed");
    script.press(GP2X_BUTTON_START);
    Session s = run_session(options);
    if (!session_ran(s))
        return;

    expect_menu_ran(s, "Start did not hand over to the menu");
    EXPECT_EQ(s.out.find("Exec:"), std::string::npos) << s.out;
    expect_frames(s, {
        {"start", screen(0)},
        {"games-activated", screen(games)},
        {"dot-activated", screen(0)},
        {"parent-pressed", screen(1)},
    });
}
