// The typical press: R on demo.run under the rule "run *".
#include "session_checks.h"
#include "console.h"
#include "fixture_trees.h"
#include "session.h"

#include <gtest/gtest.h>

// The launcher "*" makes the program its own launcher, so the expected command is "./demo.run" and
// no second program is involved.
TEST(TypicalPress, ActivateOnDemoRunExecsItInTheBrowsedDirectory)
{
    TempDir tree;
    add_font(tree.path);
    add_rules(tree.path, "run *\n");
    add_program(tree / "demo.run");
    make_dir(tree / "music");
    write_file(tree / "notes.txt", "not a program\n");
    int demo = index_of(expected_listing(tree.path), "demo.run");
    // demo feeds both the script and the expected rows, so a negative index has to stop the test
    // here.
    ASSERT_GE(demo, 0);

    SessionOptions options;
    options.start_dir = tree.path;
    options.script.frame("start");
    // Both frames come before the press, because a successful exec replaces the browser and no
    // later step would run.
    move_down_to(options.script, demo).frame("on-demo").press(GP2X_BUTTON_R);
    Session s = run_session(options);
    if (!session_ran(s))
        return;

    ASSERT_NO_FATAL_FAILURE(expect_launched(s, "./demo.run", "demo.run", real_path(tree.path)));
    EXPECT_FALSE(s.script_done) << "the press did not replace the browser";

    expect_frames(s, {{"start", screen_at(tree.path, 0)}, {"on-demo", screen_at(tree.path, demo)}});
    Frame on_demo(s.frame_path("on-demo"));
    // The coarse view of the same frame: entry rows by kind, one arrow.
    std::vector<int> dirs, files;
    std::vector<ReadEntry> listing = expected_listing(tree.path);
    // This short listing never scrolls, so entry i sits on row FIRST_ENTRY_ROW + i; ".", ".." and
    // music give dirs three rows.
    for (size_t i = 0; i < listing.size(); i++)
        (listing[i].is_dir ? dirs : files).push_back(console::FIRST_ENTRY_ROW + static_cast<int>(i));
    EXPECT_EQ(rows_with(on_demo, RGB_DIRECTORY), dirs);
    EXPECT_EQ(rows_with(on_demo, RGB_FILE), files);
    EXPECT_EQ(arrow_rows(on_demo), std::vector<int>{console::FIRST_ENTRY_ROW + demo});
    EXPECT_GT(title_text_pixels(on_demo), 0);
    keep_shot(s, "on-demo", "typical-press");
}
