/*
 * Checks both outcomes of exit_to_menu: an exec that replaces the process, seen through the record
 * the menu leaves, and one that fails and returns to the caller. Each runs in a child, since the
 * first never comes back and the second shuts SDL down.
 */
#include "app/browser_state.h"
#include "menu_namespace.h"
#include "record.h"
#include "temp_tree.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

TEST(ExitToMenu, ExecsTheMenuInItsDirectoryWithOnlyItsPath)
{
    TempDir tmp;
    std::string record = tmp / "menu.rec";
    ChildResult r;
    std::string why;
    bool ran = run_with_menu(
        [&] {
            // Set just before the call, to show that the menu inherits the environment.
            setenv("TAVRO_PROBE", "kept", 1);
            // From a directory elsewhere, as after browsing.
            if (chdir(tmp.path.c_str()) != 0)
                return 90;
            exit_to_menu();
            return 91;  // only reached when the exec failed
        },
        record, &r, &why);
    if (!ran)
        GTEST_SKIP() << why;

    EXPECT_EQ(r.exit_code(), 0) << "the recorder, not the browser, should have exited";
    Record rec;
    ASSERT_TRUE(read_record(record, &rec)) << "the menu never ran";
    EXPECT_EQ(rec.argv, std::vector<std::string>{"/usr/gp2x/gp2xmenu"});
    EXPECT_EQ(rec.cwd, "/usr/gp2x");
    std::string probe;
    EXPECT_TRUE(rec.has_env("TAVRO_PROBE", &probe));
    EXPECT_EQ(probe, "kept");
}

TEST(ExitToMenu, FailedExecQuitsSdlAndReturnsOne)
{
    struct stat st;
    // With a real menu the exec would succeed and the code after it would never run.
    if (stat("/usr/gp2x/gp2xmenu", &st) == 0)
        GTEST_SKIP() << "this machine has a real /usr/gp2x/gp2xmenu";
    ChildResult r = run_in_child([] {
        if (SDL_Init(SDL_INIT_VIDEO) < 0)
            return 80;
        int result = exit_to_menu();
        // SDL_Quit ran: the video subsystem is down again.
        int still_up = SDL_WasInit(SDL_INIT_VIDEO) != 0;
        // 81 means a wrong return value or SDL still up; 80 above means SDL never started, so
        // nothing was tested.
        return result == 1 && !still_up ? 0 : 81;
    });
    EXPECT_EQ(r.exit_code(), 0);
    EXPECT_EQ(r.out, "") << "nothing is printed on the way out";
}
