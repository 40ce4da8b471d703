/*
 * Checks what activating a directory entry does to the browser, by running each activation in a
 * child process and comparing one block of text. The parent opens the screen and builds a
 * temporary tree, then the child changes directory, reads a listing, activates the entry and
 * prints its final state. The parent builds the expected text in the same format from the
 * directory on disk, so the two sides match only if directory, arrow, text cell, flip count and
 * listing all agree. The cases cover an ordinary entry, a re-read, a vanished directory and
 * missing permissions.
 */
#include "child.h"
#include "console.h"
#include "flip_counter.h"
#include "launch/launch_rules.h"
#include "screen/screen_drawing.h"
#include "screen_probe.h"
#include "temp_tree.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

// The dummy video driver draws into memory only, so forked children can
// redraw freely. What is checked is state: where the browser stands, what
// it lists, and that one full redraw followed the reset of the arrow.
static bool open_screen(BrowserState *state)
{
    // Opened once per process and reused by later calls; children inherit both through the fork. A
    // failed open is not retried, so each later call reports the failure again.
    static SDL_Surface *screen = open_display();
    static TTF_Font *font = screen != nullptr ? open_font(vera_path().c_str()) : nullptr;
    if (screen == nullptr || font == nullptr) {
        ADD_FAILURE() << "display or font did not open: " << SDL_GetError();
        return false;
    }
    // The clearing has to come first, as it would wipe the screen and font pointers set below.
    memset(state, 0, sizeof *state);
    state->screen = screen;
    state->font = font;
    init_state(state);
    return true;
}

// Directories get a trailing slash, so a wrong kind shows up as well as a wrong name, as in
// "listing: ./ ../ sub/ f1.txt".
static std::string listing_text(const std::vector<std::string> &names, const std::vector<bool> &dirs)
{
    std::string text = "listing:";
    for (size_t i = 0; i < names.size(); i++)
        text += " " + names[i] + (dirs[i] ? "/" : "");
    return text + "\n";
}

// A full redraw: the path, up to sixteen entries, the arrow.
static int redraw_flips(size_t count)
{
    // Five entries give 2 + 5 = 7 flips; with 30 entries the cap makes it 2 + 16 = 18.
    return 2 + static_cast<int>(std::min<size_t>(count, console::ENTRIES_DRAWN));
}

static std::string summary(const std::string &cwd, int row, int offset, int text_col, int text_row, int flips,
                           const std::string &listing)
{
    return "cwd=" + cwd + "\nrow=" + std::to_string(row) + " offset=" + std::to_string(offset) +
           " text=" + std::to_string(text_col) + "," + std::to_string(text_row) +
           "\nflips=" + std::to_string(flips) + "\n" + listing;
}

// The cwd and the listed directory are separate because they differ when a directory can be
// entered but not read.
static std::string expected_summary(const std::string &cwd, const std::string &listed_dir)
{
    std::vector<std::string> names;
    std::vector<bool> dirs;
    for (const ReadEntry &e : expected_listing(listed_dir)) {
        names.push_back(e.name);
        dirs.push_back(e.is_dir);
    }
    return summary(cwd, 2, 0, 0, 2, redraw_flips(names.size()), listing_text(names, dirs));
}

// In a child: list `start`, run `between`, then activate `name` with the
// arrow on it; print where the browser ended up.
static ChildResult activate_dir_in(const std::string &start, const std::string &name,
                                   const std::function<void()> &between, bool as_nobody)
{
    BrowserState state;
    if (!open_screen(&state))
        return {-1, ""};
    return run_in_child(
        [&] {
            // Setup failures get their own exit codes, which the tests tell from success by
            // expecting 0.
            if (chdir(start.c_str()) != 0)
                return 90;
            DirListing listing;
            alloc_listing(&listing);
            read_directory(&listing);
            int index = index_of(listing, name);
            if (index < 0 || listing.kinds[index] != KIND_DIRECTORY)
                return 91;
            // Runs after the first read, so the listing in memory is now older than the disk.
            if (between)
                between();
            // The arrow's entry is cursor_row + offset - 2: index 3 gives offset 1 and row 4, and
            // 4 + 1 - 2 = 3. Offset 1 also makes a missing reset visible, except for index 0,
            // which needs offset 0.
            state.offset = index >= 1 ? 1 : 0;
            state.cursor_row = index + 2 - state.offset;
            // Values unlike the expected 0,2, so a text cell left alone would show.
            state.text_col = 4;
            state.text_row = 9;
            LaunchRules no_rules;
            no_rules.count = 0;
            // Zeroed right before the activation so that only its own flips are counted.
            flip_count = 0;
            activate_entry(&state, &listing, &no_rules);

            char cwd[PATH_MAX];
            std::vector<std::string> names;
            std::vector<bool> dirs;
            for (int i = 0; i < listing.count; i++) {
                names.push_back(listing.names[i]);
                dirs.push_back(listing.kinds[i] == KIND_DIRECTORY);
            }
            fputs(summary(getcwd(cwd, sizeof cwd) != nullptr ? cwd : "?", state.cursor_row, state.offset,
                          state.text_col, state.text_row, flip_count, listing_text(names, dirs))
                      .c_str(),
                  stdout);
            return 0;
        },
        as_nobody);
}

// top/ holds sub/ (with deeper/ and two files), two files, and room for
// each case's own entries.
struct Tree {
    // Declared before the paths below, which are built from it in declaration order.
    TempDir tmp;
    std::string top = tmp / "top";
    std::string sub = top + "/sub";
    Tree()
    {
        // Unprivileged children must reach the tree.
        chmod(tmp.path.c_str(), 0755);
        make_dir(top);
        make_dir(sub);
        make_dir(sub + "/deeper");
        write_file(sub + "/a.run", "");
        write_file(sub + "/b.txt", "");
        write_file(top + "/f1.txt", "");
        write_file(top + "/f2.run", "");
    }
};

TEST(EnterDirectory, ChangesIntoItAndShowsItFromTheTop)
{
    struct Case {
        const char *what;
        std::string start_in, activate, ends_in;  // relative to top
    };
    const Case cases[] = {
        {"subdirectory", ".", "sub", "sub"},
        {"parent", "sub", "..", "."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Tree tree;
        std::string ends_in = tree.top + "/" + c.ends_in;
        ChildResult r = activate_dir_in(tree.top + "/" + c.start_in, c.activate, nullptr, false);
        EXPECT_EQ(r.exit_code(), 0);
        // getcwd reports a resolved path, so the expected one, which may end in "/.", is resolved
        // too.
        EXPECT_EQ(r.out, expected_summary(real_path(ends_in), ends_in));
    }
}

TEST(EnterDirectory, DotReadsTheSameDirectoryAgain)
{
    Tree tree;
    ChildResult r = activate_dir_in(
        tree.top, ".", [&] { write_file(tree.top + "/late.txt", ""); }, false);
    EXPECT_EQ(r.exit_code(), 0);
    // late.txt came after the first read: only a new read lists it.
    EXPECT_EQ(r.out, expected_summary(real_path(tree.top), tree.top));
    // The expected text is read from the same disk, so it would match even if the file had never
    // been written; this check rules that out.
    EXPECT_NE(r.out.find(" late.txt"), std::string::npos);
}

TEST(EnterDirectory, RemovedDirectoryRereadsWhereItStands)
{
    Tree tree;
    make_dir(tree.top + "/gone");
    ChildResult r = activate_dir_in(
        tree.top, "gone", [&] { remove_tree(tree.top + "/gone"); }, false);
    EXPECT_EQ(r.exit_code(), 0);
    EXPECT_EQ(r.out, expected_summary(real_path(tree.top), tree.top));
    EXPECT_EQ(r.out.find(" gone/"), std::string::npos);
}

TEST(EnterDirectory, WithoutPermission)
{
    if (!can_drop_privileges())
        GTEST_SKIP() << "cannot switch to uid 65534 here";
    {
        SCOPED_TRACE("cannot be entered: re-read where it stands");
        Tree tree;
        std::string closed = tree.top + "/closed";
        make_dir(closed);
        // Owner-only access makes chdir fail for the unprivileged child.
        chmod(closed.c_str(), 0700);
        ChildResult r = activate_dir_in(tree.top, "closed", nullptr, true);
        EXPECT_EQ(r.exit_code(), 0);
        EXPECT_EQ(r.out, expected_summary(real_path(tree.top), tree.top));
    }
    {
        SCOPED_TRACE("entered but not readable: old entries, new directory");
        Tree tree;
        std::string locked = tree.top + "/locked";
        make_dir(locked);
        write_file(locked + "/inside.txt", "");
        // Execute without read lets chdir succeed while opening the directory for listing fails.
        chmod(locked.c_str(), 0111);
        // What was shown before: the listing of top, with locked/ in it.
        std::string before = expected_summary(real_path(locked), tree.top);
        ChildResult r = activate_dir_in(tree.top, "locked", nullptr, true);
        EXPECT_EQ(r.exit_code(), 0);
        // The error line comes first, and the redraw still counts the flips of top's old entries.
        EXPECT_EQ(r.out, "Error reading working directory.\n" + before);
    }
}
