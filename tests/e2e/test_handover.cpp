// Leaving for the device menu: with Start from deep in the tree, and at
// once when the font is missing; with the menu there and without it.
#include "session_checks.h"
#include "fixture_trees.h"
#include "session.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

static const char MENU[] = "/usr/gp2x/gp2xmenu";

// Outside the test namespace this machine must have no menu, or the
// "no menu" cases cannot be seen.
static bool host_has_menu()
{
    struct stat st;
    return stat(MENU, &st) == 0;
}

// What SDL_ttf says when Vera.ttf is not in the working directory.
static std::string missing_font_error()
{
    TempDir empty;
    ScopedChdir in(empty.path);
    if (!TTF_WasInit() && TTF_Init() < 0)
        return std::string("TTF_Init: ") + TTF_GetError();
    TTF_Font *font = TTF_OpenFont("Vera.ttf", 15);
    if (font != nullptr) {
        TTF_CloseFont(font);
        return "Vera.ttf opened in an empty directory";
    }
    return TTF_GetError();
}

struct Depths {
    std::string deep;  // the innermost directory
    SessionOptions options;
};

// start/castle/tower/attic, entered one after the other, then Start.
static Depths walk_down(const TempDir &tree)
{
    Depths d;
    add_font(tree.path);
    std::string dir = tree.path;
    d.options.start_dir = tree.path;
    for (const char *name : {"castle", "tower", "attic"}) {
        make_dir(dir + "/" + name);
        write_file(dir + "/" + name + "/map.txt", "");
        int at = index_of(expected_listing(dir), name);
        move_down_to(d.options.script, at).tap(GP2X_BUTTON_R);
        dir += std::string("/") + name;
    }
    d.deep = dir;
    d.options.script.frame("deep").press(GP2X_BUTTON_START);
    return d;
}

TEST(QuitFromDeep, MenuStartsInUsrGp2xWithItsPathAlone)
{
    TempDir tree;
    Depths d = walk_down(tree);
    Session s = run_session(d.options);
    if (!session_ran(s))
        return;

    EXPECT_EQ(s.out, "");
    EXPECT_TRUE(exited_with(s, 0)) << "status " << s.status;
    EXPECT_TRUE(s.errors.empty()) << s.errors.front();
    expect_menu_ran(s);
    Frame deep(s.frame_path("deep"));
    EXPECT_TRUE(shows_screen(deep, screen_at(d.deep, 0)));
    keep_shot(s, "deep", "deep");
}

TEST(QuitFromDeep, WithoutTheMenuTheBrowserExitsZeroSilently)
{
    if (host_has_menu())
        GTEST_SKIP() << MENU << " exists on this machine";
    TempDir tree;
    Depths d = walk_down(tree);
    d.options.with_menu = false;
    Session s = run_session(d.options);
    if (!session_ran(s))
        return;

    EXPECT_EQ(s.out, "");
    EXPECT_TRUE(exited_with(s, 0)) << "status " << s.status;
    EXPECT_FALSE(s.killed);
    EXPECT_FALSE(s.recorded);
    // It left on the Start press, the last step.
    ASSERT_FALSE(s.steps.empty());
    EXPECT_EQ(s.steps.back().text, press_line(GP2X_BUTTON_START));
    EXPECT_FALSE(s.script_done);
}

TEST(NoFont, PrintsTheLoadErrorThenHandsOver)
{
    std::string line = "Could not load 'Vera.ttf'. Error: " + missing_font_error() + "\n";
    struct Case {
        bool with_menu;
        int exit_code;  // the menu's 0, or main's -1 when there is no menu
    };
    for (Case c : {Case{true, 0}, Case{false, 255}}) {
        SCOPED_TRACE(c.with_menu ? "with the menu" : "without the menu");
        if (!c.with_menu && host_has_menu())
            continue;
        TempDir tree;
        make_dir(tree / "games");
        add_rules(tree.path, "run *\n");
        SessionOptions options;
        options.start_dir = tree.path;
        options.with_menu = c.with_menu;
        options.script.tap(GP2X_BUTTON_DOWN).tap(GP2X_BUTTON_R);
        Session s = run_session(options);
        if (!session_ran(s))
            return;

        EXPECT_EQ(s.out, line);
        EXPECT_TRUE(exited_with(s, c.exit_code)) << "status " << s.status;
        EXPECT_FALSE(s.killed);
        // The browser never got as far as reading input.
        EXPECT_TRUE(s.steps.empty());
        if (c.with_menu)
            expect_menu_ran(s);
        else
            EXPECT_FALSE(s.recorded);
    }
}
