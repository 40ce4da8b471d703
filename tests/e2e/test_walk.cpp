// Walking a tree: into a directory, back up with L, into another, and
// starting a file there through an absolute launcher.
#include "session_checks.h"
#include "fixture_trees.h"
#include "session.h"

#include <gtest/gtest.h>

TEST(WalkTree, DownIntoADirectoryBackToParentIntoAnotherAndLaunch)
{
    TempDir tree, launchers;
    // The launcher sits outside the browsed tree, so the rule has to name it by its absolute path.
    std::string launcher = real_path(launchers.path) + "/nes-emu";
    add_program(launcher);
    add_font(tree.path);
    // tetris.nes ends in "nes" and not in "run", so the second rule picks the launcher; no file in
    // the tree matches the first.
    add_rules(tree.path, "run *\nnes " + launcher + "\n");
    write_file(tree / "notes.txt", "hello\n");
    make_dir(tree / "arcade");
    write_file(tree / "arcade/readme.txt", "scores\n");
    // L activates the second entry, whatever it is, so ".." must be there for L to lead back up.
    put_parent_second(tree / "arcade");
    make_dir(tree / "emu");
    write_file(tree / "emu/tetris.nes", "rom\n");
    write_file(tree / "emu/mario.sav", "save\n");

    int arcade = index_of(expected_listing(tree.path), "arcade");
    int emu = index_of(expected_listing(tree.path), "emu");
    int tetris = index_of(expected_listing(tree / "emu"), "tetris.nes");
    ASSERT_GE(arcade, 0);
    ASSERT_GE(emu, 0);
    ASSERT_GE(tetris, 0);

    SessionOptions options;
    options.start_dir = tree.path;
    Script &script = options.script;
    move_down_to(script, arcade).frame("on-arcade");
    script.tap(GP2X_BUTTON_R).frame("in-arcade");
    script.tap(GP2X_BUTTON_L).frame("back");
    // The move counts from the top entry, which holds because L leaves the arrow at index 0, as
    // the "back" frame checks.
    move_down_to(script, emu).tap(GP2X_BUTTON_R).frame("in-emu");
    move_down_to(script, tetris).frame("on-tetris").press(GP2X_BUTTON_R);
    Session s = run_session(options);
    if (!session_ran(s))
        return;

    // Unlike a "*" rule, the launcher is the command here and gets the bare file name, which
    // resolves because emu is the working directory.
    ASSERT_NO_FATAL_FAILURE(expect_launched(s, launcher, "tetris.nes", real_path(tree / "emu")));
    expect_frames(s, {
        {"on-arcade", screen_at(tree.path, arcade)},
        {"in-arcade", screen_at(tree / "arcade", 0)},
        {"back", screen_at(tree.path, 0)},
        {"in-emu", screen_at(tree / "emu", 0)},
        {"on-tetris", screen_at(tree / "emu", tetris)},
    });
    keep_shot(s, "in-emu", "walk");
}
