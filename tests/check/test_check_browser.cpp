// One card through tavro-check and through the real browser: for each
// file, the command the checker predicts is the "Exec:" line the browser
// prints when the file is started (and nothing when it says "no rule").
#include "check_run.h"

#include "fixture_trees.h"
#include "session.h"

#include <gtest/gtest.h>

struct Pick {
    const char *folder;  // "" for the start folder
    const char *file;
};

TEST(CheckAgainstBrowser, PredictsTheExecLineOfEveryFileStarted)
{
    TempDir card, launchers;
    std::string mp3 = real_path(launchers.path) + "/mp3-player";
    std::string fun = real_path(launchers.path) + "/fun-runner";
    std::string txt = real_path(launchers.path) + "/viewer";
    add_program(mp3);
    add_program(fun);
    add_program(txt);
    add_font(card.path);
    // "un" after "run": files ending in "run" take "*", others ending in
    // "un" the runner.
    add_rules(card.path, "mp3 " + mp3 + "\nrun *\nun " + fun + "\ntxt " + txt + "\n");
    add_program(card / "demo.run");
    make_dir(card / "games");
    write_file(card / "games/tetris.txt", "scores\n");
    write_file(card / "games/fun", "");
    add_program(card / "games/start.run");
    make_dir(card / "music");
    write_file(card / "music/song.mp3", "");
    write_file(card / "music/song.ogg", "");

    CheckRun check = run_check({card.path});
    ASSERT_EQ(check.exit_code, 0) << check.out;

    const Pick picks[] = {
        {"", "demo.run"},        {"games", "tetris.txt"}, {"games", "fun"},
        {"games", "start.run"}, {"music", "song.mp3"},   {"music", "song.ogg"},
    };
    for (const Pick &pick : picks) {
        std::string folder = pick.folder;
        std::string path = folder.empty() ? pick.file : folder + "/" + pick.file;
        std::string predicted = said_of(check, path);
        ASSERT_NE(predicted, "") << "no line for " << path << " in\n" << check.out;

        SessionOptions options;
        options.start_dir = card.path;
        options.with_menu = false;
        if (!folder.empty()) {
            int at = index_of(expected_listing(card.path), folder);
            ASSERT_GE(at, 0);
            move_down_to(options.script, at).tap(GP2X_BUTTON_R);
        }
        int at = index_of(expected_listing(folder.empty() ? card.path : card / folder), pick.file);
        ASSERT_GE(at, 0);
        move_down_to(options.script, at).press(GP2X_BUTTON_R);
        Session s = run_session(options);
        if (!session_ran(s))
            return;

        if (predicted == "no rule") {
            EXPECT_EQ(s.out, "") << path;
            EXPECT_TRUE(s.killed) << path << ": the browser left";
        } else {
            EXPECT_EQ(s.out, predicted + "\n") << path;
            EXPECT_TRUE(s.recorded) << path << ": the launcher never ran";
        }
        EXPECT_TRUE(s.errors.empty()) << s.errors.front();
    }
}
