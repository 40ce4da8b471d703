#include "flip_counter.h"
#include "console.h"
#include "input/joystick_input.h"
#include "input_helpers.h"
#include "child.h"
#include "record.h"
#include "screen/screen_drawing.h"
#include "screen_probe.h"
#include "temp_tree.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// The names of this tree have no descenders, so each one stays inside its
// own row's cells.
int band_count(SDL_Surface *screen, int row, Rgb colour)
{
    return count_on_row(screen, console::TEXT_COLUMN, row, colour);
}

struct Session {
    BrowserState state;
    DirListing listing;
    LaunchRules rules;

    int selected() const { return state.cursor_row + state.offset - console::FIRST_ENTRY_ROW; }

    // A press and its release, taken by one call as the main loop would.
    int press(int button)
    {
        push_press(button);
        push_release(button);
        return poll_input(&state, &listing, &rules);
    }

    // Down or up, one press at a time, until the arrow is on index.
    void move_to(int index)
    {
        for (int presses = 0; presses < MAX_ENTRIES && selected() != index; presses++)
            ASSERT_EQ(press(selected() < index ? GP2X_BUTTON_DOWN : GP2X_BUTTON_UP), 0);
        ASSERT_EQ(selected(), index) << "the arrow cannot reach that entry";
    }

    // The listing as read from `dir`, and on screen: each of rows 2 to 15
    // in the colour of its entry's kind, the arrow on cursor_row alone.
    void expect_shows(const std::string &dir)
    {
        std::vector<ReadEntry> want = expected_listing(dir);
        EXPECT_EQ(std::string(listing.path), dir);
        ASSERT_EQ(listing.count, static_cast<int>(want.size()));
        for (int i = 0; i < listing.count; i++) {
            EXPECT_EQ(listing.names[i], want[i].name) << "index " << i;
            EXPECT_EQ(listing.kinds[i], want[i].is_dir ? KIND_DIRECTORY : KIND_FILE) << want[i].name;
        }
        for (int row = console::FIRST_ENTRY_ROW; row <= console::LAST_ARROW_ROW; row++) {
            int i = state.offset + row - console::FIRST_ENTRY_ROW;
            int dir_pixels = band_count(state.screen, row, RGB_DIRECTORY);
            int file_pixels = band_count(state.screen, row, RGB_FILE);
            if (i >= listing.count) {
                EXPECT_EQ(dir_pixels + file_pixels, 0) << "row " << row << " should hold no entry";
            } else if (want[i].is_dir) {
                EXPECT_GT(dir_pixels, 0) << "row " << row << ": " << want[i].name;
                EXPECT_EQ(file_pixels, 0) << "row " << row << ": " << want[i].name;
            } else {
                EXPECT_GT(file_pixels, 0) << "row " << row << ": " << want[i].name;
                EXPECT_EQ(dir_pixels, 0) << "row " << row << ": " << want[i].name;
            }
        }
        EXPECT_EQ(arrow_rows(state.screen), std::vector<int>{state.cursor_row});
        for (int row = console::FIRST_ENTRY_ROW; row <= console::LAST_ARROW_ROW; row++)
            EXPECT_EQ(stray_pixels_in_arrow_cells(state.screen, row), 0) << "row " << row;
    }
};

}  // namespace

TEST(InputSession, DownEnterParentPageLaunchQuit)
{
    Session s;
    if (!open_test_screen(&s.state))
        return;
    TempDir tmp;
    for (const char *dir : {"dir1", "dir2", "dir3"}) {
        make_dir(tmp / dir);
        write_file(tmp / dir + "/inner1.txt", "");
        write_file(tmp / dir + "/inner2.txt", "");
    }
    for (int i = 0; i < 22; i++)
        write_file(tmp / ("file" + std::to_string(100 + i)), "");
    copy_file(recorder_path(), tmp / "x.run", 0755);
    write_file(tmp / "tavro.conf", "run *\n");
    // L activates entry 1: make it ".." whatever the file system's order.
    put_parent_second(tmp / "dir2");

    ScopedChdir in_tmp(tmp.path);
    const std::string root = current_dir();
    drain_events();

    // Start-up as the main function does it.
    ASSERT_EQ(load_rules("tavro.conf", &s.rules), 1);
    ASSERT_EQ(s.rules.count, 1);
    ASSERT_EQ(alloc_listing(&s.listing), MAX_ENTRIES);
    ASSERT_EQ(read_directory(&s.listing), 29) << "5 directories with . and .., 24 files";
    draw_screen(&s.state, &s.listing);
    s.expect_shows(root);

    // Down: the arrow moves to row 3 and the old one is painted out.
    EXPECT_EQ(s.press(GP2X_BUTTON_DOWN), 0);
    EXPECT_EQ(s.state.cursor_row, 3);
    EXPECT_EQ(s.state.offset, 0);
    s.expect_shows(root);

    // Into a directory.
    std::vector<ReadEntry> top = expected_listing(root);
    int dir2 = index_of(top, "dir2");
    ASSERT_GE(dir2, 0);
    ASSERT_NO_FATAL_FAILURE(s.move_to(dir2));
    EXPECT_EQ(s.press(GP2X_BUTTON_R), 0);
    EXPECT_EQ(current_dir(), root + "/dir2");
    EXPECT_EQ(s.state.cursor_row, console::FIRST_ENTRY_ROW);
    EXPECT_EQ(s.state.offset, 0);
    EXPECT_EQ(s.state.activate, 0);
    s.expect_shows(root + "/dir2");

    // The parent button enters the listing's second entry.
    std::vector<ReadEntry> inner = expected_listing(root + "/dir2");
    ASSERT_EQ(inner[1].name, "..");
    EXPECT_EQ(s.press(GP2X_BUTTON_L), 0);
    EXPECT_EQ(current_dir(), root);
    EXPECT_EQ(s.state.parent, 0) << "released in the same call";
    EXPECT_EQ(s.state.cursor_row, console::FIRST_ENTRY_ROW);
    EXPECT_EQ(s.state.offset, 0);
    s.expect_shows(root);

    // Page down: entries 15 to 28 on rows 2 to 15.
    EXPECT_EQ(s.press(GP2X_BUTTON_X), 0);
    EXPECT_EQ(s.state.offset, console::PAGE_SIZE);
    EXPECT_EQ(s.state.cursor_row, console::FIRST_ENTRY_ROW);
    s.expect_shows(root);

    // Launch x.run under "run *" in a child: the recorder takes its place.
    int x_run = index_of(top, "x.run");
    ASSERT_GE(x_run, 0);
    ASSERT_NO_FATAL_FAILURE(s.move_to(x_run));
    s.expect_shows(root);
    std::string record = tmp / "x.rec";
    ChildResult launched = run_in_child([&] {
        setenv("TAVRO_RECORD", record.c_str(), 1);
        push_press(GP2X_BUTTON_R);
        poll_input(&s.state, &s.listing, &s.rules);
        return 99;  // the exec failed
    });
    EXPECT_EQ(launched.exit_code(), 0) << "the recorder, not the browser, should have exited";
    EXPECT_EQ(launched.out, "Exec: ./x.run x.run\n");
    Record rec;
    ASSERT_TRUE(read_record(record, &rec)) << "x.run never ran";
    EXPECT_EQ(rec.argv, (std::vector<std::string>{"./x.run", "x.run"}));
    EXPECT_EQ(rec.cwd, root);

    // Quit: the call reports it and draws nothing.
    drain_events();
    flip_count = 0;
    push_press(GP2X_BUTTON_START);
    EXPECT_EQ(poll_input(&s.state, &s.listing, &s.rules), 1);
    EXPECT_EQ(s.state.quit, 1);
    EXPECT_EQ(flip_count, 0);
    EXPECT_EQ(current_dir(), root);
}
