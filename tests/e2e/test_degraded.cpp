// Browsing without a rules file, and from a start directory that cannot
// be read.
#include "child.h"
#include "session_checks.h"
#include "fixture_trees.h"
#include "session.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(NoRulesFile, DirectoriesOpenButFilesDoNothing)
{
    TempDir tree;
    add_font(tree.path);
    add_program(tree / "demo.run");
    make_dir(tree / "music");
    write_file(tree / "music/song.ogg", "");
    put_parent_second(tree / "music");
    int music = index_of(expected_listing(tree.path), "music");
    int demo = index_of(expected_listing(tree.path), "demo.run");

    SessionOptions options;
    options.start_dir = tree.path;
    // It ends killed: on a pipe, unflushed output would never show.
    options.on_terminal = true;
    Script &script = options.script;
    move_down_to(script, music).tap(GP2X_BUTTON_R).frame("in-music");
    script.tap(GP2X_BUTTON_L);
    move_down_to(script, demo).frame("before");
    script.tap(GP2X_BUTTON_R).pause(300).frame("after");
    Session s = run_session(options);
    if (!session_ran(s))
        return;

    EXPECT_EQ(s.out, "");
    EXPECT_TRUE(s.killed) << "not running at the end, status " << s.status;
    EXPECT_FALSE(s.recorded) << "something was started: " << s.record.argv.at(0);
    EXPECT_TRUE(s.errors.empty()) << s.errors.front();

    Frame in_music(s.frame_path("in-music"));
    EXPECT_TRUE(shows_screen(in_music, screen_at(tree / "music", 0)));
    Frame before(s.frame_path("before")), after(s.frame_path("after"));
    EXPECT_TRUE(shows_screen(before, screen_at(tree.path, demo)));
    EXPECT_TRUE(same_pixels(before, after)) << "before: " << describe(before) << "\nafter: " << describe(after);
    // The press only draws the arrow again, like any step; no redraw.
    int press = s.find_step(press_line(GP2X_BUTTON_R), static_cast<size_t>(s.find_step("frame before")));
    ASSERT_GE(press, 0);
    EXPECT_EQ(s.flips_during(static_cast<size_t>(press)), 1);
}

// Mode 0711: nobody can enter it and open Vera.ttf by name, but not list it.
TEST(UnreadableStartDirectory, ShowsTheMessageAnEmptyListAndStillAnswers)
{
    if (!can_drop_privileges())
        GTEST_SKIP() << "cannot switch to uid 65534 here";
    TempDir root;
    chmod(root.path.c_str(), 0755);
    std::string start = root / "locked";
    make_dir(start);
    copy_font(start);
    write_file(start + "/secret.txt", "");
    chmod(start.c_str(), 0711);

    SessionOptions options;
    options.start_dir = start;
    options.as_nobody = true;
    options.script.frame("start").tap(GP2X_BUTTON_DOWN).frame("down");
    options.script.tap(GP2X_BUTTON_L).frame("parent").press(GP2X_BUTTON_START);
    Session s = run_session(options);
    if (!session_ran(s))
        return;

    EXPECT_EQ(s.out, "Error reading working directory.\n");
    EXPECT_TRUE(exited_with(s, 0)) << "status " << s.status;
    EXPECT_TRUE(s.errors.empty()) << s.errors.front();
    ASSERT_NO_FATAL_FAILURE(expect_menu_ran(s, "Start did not hand over"));

    // No path was read, so the title is empty, and there are no entries.
    ExpectedScreen empty{"", {}, 0, 2};
    Frame first(s.frame_path("start")), down(s.frame_path("down"));
    EXPECT_TRUE(shows_screen(first, empty));
    EXPECT_TRUE(shows_screen(down, empty)) << "down moved on an empty list";
    // L puts the arrow on row 3 even with nothing there to activate.
    Frame parent(s.frame_path("parent"));
    EXPECT_EQ(rows_with(parent, RGB_DIRECTORY), std::vector<int>{});
    EXPECT_EQ(rows_with(parent, RGB_FILE), std::vector<int>{});
    std::vector<int> arrows = arrow_rows(parent);
    EXPECT_TRUE(std::count(arrows.begin(), arrows.end(), 3) == 1) << describe(parent);
    EXPECT_EQ(title_text_pixels(parent), 0);
}
