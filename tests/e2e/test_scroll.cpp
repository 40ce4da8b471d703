// A directory longer than the screen, and buttons held across events.
#include "session_checks.h"
#include "fixture_trees.h"
#include "session.h"

#include <cstdio>
#include <gtest/gtest.h>

// 40 entries: ".", "..", 20 directories, Vera.ttf and 17 files. Names of
// different lengths, so each row shows which entry it holds.
static void make_long_directory(const TempDir &tree)
{
    add_font(tree.path);
    for (int i = 1; i <= 20; i++)
        make_dir(tree / ("dir" + std::string(static_cast<size_t>(i % 7), 'x') + std::to_string(i)));
    for (int i = 1; i <= 17; i++)
        write_file(tree / ("file" + std::to_string(i) + ".txt"), "");
}

TEST(LongDirectory, ScrollsAtTheBottomRowAndPages)
{
    TempDir tree;
    make_long_directory(tree);
    std::vector<ReadEntry> listing = expected_listing(tree.path);
    ASSERT_EQ(listing.size(), 40u);

    SessionOptions options;
    options.start_dir = tree.path;
    // It ends killed: on a pipe, unflushed output would never show.
    options.on_terminal = true;
    Script &script = options.script;
    script.frame("top");
    script.tap(GP2X_BUTTON_DOWN, 13).frame("row15");
    script.tap(GP2X_BUTTON_DOWN).frame("scrolled");
    script.tap(GP2X_BUTTON_X).frame("page1");
    script.tap(GP2X_BUTTON_X).frame("page2");
    script.tap(GP2X_BUTTON_X).frame("page3");
    script.tap(GP2X_BUTTON_DOWN, 9).frame("last");
    script.tap(GP2X_BUTTON_Y).frame("page-up");
    script.tap(GP2X_BUTTON_UP).frame("up-scrolled");
    Session s = run_session(options);
    if (!session_ran(s))
        return;

    EXPECT_EQ(s.out, "");
    EXPECT_TRUE(s.killed) << "status " << s.status;
    EXPECT_TRUE(s.script_done);
    EXPECT_TRUE(s.errors.empty()) << s.errors.front();

    // The whole listing with the list at offset and the arrow on row.
    auto at = [&](int offset, int row) { return ExpectedScreen{real_path(tree.path), listing, offset, row}; };
    expect_frames(s, {
        {"top", at(0, 2)},
        {"row15", at(0, 15)},      // 13 rows down: the bottom row
        {"scrolled", at(1, 15)},   // one more: the list moves, the arrow stays
        {"page1", at(16, 2)},      // fifteen further, arrow to the top
        {"page2", at(31, 2)},      // the last page: nine entries
        {"page3", at(31, 2)},      // no page past the end
        {"last", at(31, 10)},      // down stops at the last entry, index 39
        {"page-up", at(16, 2)},
        {"up-scrolled", at(15, 2)},  // up on the top row scrolls back by one
    });
    keep_shot(s, "page1", "long-directory");
}

TEST(HeldButton, ActsAgainOnEveryEventAndTheQuitRequestIsIgnored)
{
    TempDir tree;
    add_font(tree.path);
    for (const char *name : {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"})
        write_file(tree / name, "");

    SessionOptions options;
    options.start_dir = tree.path;
    options.on_terminal = true;  // it ends killed
    // Down is held over three other events: four steps down in all. SDL's
    // quit request among them ends nothing.
    options.script.press(GP2X_BUTTON_DOWN).other("key").other("quit").other("user").release(GP2X_BUTTON_DOWN);
    options.script.other("key").frame("held").pause(200);
    Session s = run_session(options);
    if (!session_ran(s))
        return;

    EXPECT_EQ(s.out, "");
    EXPECT_TRUE(s.killed) << "status " << s.status;
    EXPECT_TRUE(s.errors.empty()) << s.errors.front();
    Frame held(s.frame_path("held"));
    EXPECT_TRUE(shows_screen(held, screen_at(tree.path, 4)));
    // Idle: no event, nothing drawn.
    int pause = s.find_step("pause 200");
    ASSERT_GE(pause, 0);
    EXPECT_EQ(s.flips_during(static_cast<size_t>(pause)), 0);
}
