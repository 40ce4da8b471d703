// The tavro-desktop binary as a user meets it: in a window on an X
// server, driven by real key presses, left with Escape, the close button
// or a signal; its arguments. And the device program beside it, which
// ignores keys.
#include "child.h"
#include "fixtures.h"
#include "input/gp2x_buttons.h"
#include "window_program.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const int EXIT_LIMIT_MS = 10000;

std::vector<std::string> desktop_argv(const std::string &dir)
{
    return {TAVRO_DESKTOP_BINARY, dir};
}

// A start folder with one directory to walk into, ".." second in it so
// that Backspace (L) leads back, and a file under a rule.
struct WalkTree {
    TempDir tree;
    WalkTree()
    {
        add_font(tree.path);
        add_rules(tree.path, "txt /bin/cat\n");
        write_file(tree / "notes.txt", "hello\n");
        make_dir(tree / "arcade");
        write_file(tree / "arcade/high scores.txt", "1000\n");
        put_parent_second(tree / "arcade");
    }
};

}  // namespace

TEST(DesktopRun, WalksInBackWithBackspaceAndLeavesWithEscape)
{
    if (!desktop_tests_can_run())
        return;
    WalkTree t;
    int arcade = index_of(expected_listing(t.tree.path), "arcade");
    ASSERT_GE(arcade, 0);

    // Started elsewhere, with the start folder as DIR.
    TempDir elsewhere;
    WindowProgram p;
    ASSERT_TRUE(p.start(desktop_argv(t.tree.path), elsewhere.path));
    ASSERT_TRUE(p.wait_for_window());
    ASSERT_TRUE(p.wait_for_screen(screen_at(t.tree.path, 0))) << "first screen";

    if (arcade > 0) {
        ASSERT_TRUE(p.keys(std::vector<std::string>(static_cast<size_t>(arcade), "Down")));
    }
    EXPECT_TRUE(p.wait_for_screen(screen_at(t.tree.path, arcade))) << "arrow on arcade";
    ASSERT_TRUE(p.keys({"Return"}));
    EXPECT_TRUE(p.wait_for_screen(screen_at(t.tree / "arcade", 0))) << "inside arcade";
    ASSERT_TRUE(p.keys({"BackSpace"}));
    EXPECT_TRUE(p.wait_for_screen(screen_at(t.tree.path, 0))) << "back in the start folder";
    ASSERT_TRUE(p.keys({"Escape"}));

    ASSERT_TRUE(p.wait_exit(EXIT_LIMIT_MS)) << "still running " << EXIT_LIMIT_MS << " ms after Escape";
    EXPECT_TRUE(exited_with(p.status, 0)) << "status " << p.status;
    EXPECT_EQ(p.out(), "");
    EXPECT_EQ(p.err(), "");
}

TEST(DesktopRun, CloseButtonCtrlCAndSigtermEachLeaveWithExitZero)
{
    if (!desktop_tests_can_run())
        return;
    struct Case {
        const char *what;
        int signal;  // 0: the window's close button
    };
    const Case cases[] = {{"close button", 0}, {"Ctrl-C", SIGINT}, {"SIGTERM", SIGTERM}};
    WalkTree t;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WindowProgram p;
        ASSERT_TRUE(p.start(desktop_argv(t.tree.path), t.tree.path));
        ASSERT_TRUE(p.wait_for_window());
        ASSERT_TRUE(p.wait_for_screen(screen_at(t.tree.path, 0)));
        if (c.signal == 0)
            p.request_close();
        else
            kill(p.pid, c.signal);
        if (!p.wait_exit(EXIT_LIMIT_MS)) {
            ADD_FAILURE() << "still running " << EXIT_LIMIT_MS << " ms later";
            continue;
        }
        EXPECT_TRUE(exited_with(p.status, 0)) << "status " << p.status;
        EXPECT_EQ(p.out(), "");
    }
}

TEST(DesktopRun, IdleUsesUnderFivePercentOfACore)
{
    if (!desktop_tests_can_run())
        return;
    WalkTree t;
    WindowProgram p;
    ASSERT_TRUE(p.start(desktop_argv(t.tree.path), t.tree.path));
    ASSERT_TRUE(p.wait_for_window());
    ASSERT_TRUE(p.wait_for_screen(screen_at(t.tree.path, 0)));

    // utime and stime, fields 14 and 15 of /proc/PID/stat, in clock ticks.
    auto cpu_ticks = [&]() {
        std::ifstream in("/proc/" + std::to_string(p.pid) + "/stat");
        std::string line;
        std::getline(in, line);
        std::istringstream fields(line.substr(line.rfind(')') + 2));
        std::string skip;
        for (int i = 3; i < 14; i++)
            fields >> skip;
        long utime = 0, stime = 0;
        fields >> utime >> stime;
        return utime + stime;
    };
    const int seconds = 3;
    long before = cpu_ticks();
    sleep(seconds);
    long used = cpu_ticks() - before;
    double share = static_cast<double>(used) / static_cast<double>(sysconf(_SC_CLK_TCK) * seconds);
    RecordProperty("idle_cpu_percent", std::to_string(share * 100));
    printf("idle tavro-desktop: %ld ticks in %d s, %.2f %% of a core\n", used, seconds, share * 100);
    EXPECT_LT(share, 0.05) << used << " ticks in " << seconds << " s";
    EXPECT_TRUE(p.running());
}

// Runs tavro-desktop with these arguments, stderr joined to stdout.
static ChildResult run_desktop(const std::vector<std::string> &args, bool as_nobody = false,
                               const std::string &binary = TAVRO_DESKTOP_BINARY)
{
    return run_in_child(
        [&]() -> int {
            dup2(STDOUT_FILENO, STDERR_FILENO);
            std::vector<std::string> argv = {binary};
            argv.insert(argv.end(), args.begin(), args.end());
            exec_argv(argv);
            return 123;
        },
        as_nobody);
}

TEST(DesktopArguments, ADirThatCannotBeEnteredGivesOneLineAndExitTwo)
{
    TempDir tree;
    write_file(tree / "notes.txt", "");
    make_dir(tree / "locked");
    chmod((tree / "locked").c_str(), 0700);
    chmod(tree.path.c_str(), 0755);
    // The build tree may sit where nobody cannot reach it.
    make_dir(tree / "bin");
    copy_file(TAVRO_DESKTOP_BINARY, tree / "bin/tavro-desktop", 0755);
    struct Case {
        const char *what;
        std::string dir;
        int error;
        bool as_nobody;
    };
    const Case cases[] = {
        {"missing", tree / "missing", ENOENT, false},
        {"a file", tree / "notes.txt", ENOTDIR, false},
        {"not to be entered by nobody", tree / "locked", EACCES, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.as_nobody && !can_drop_privileges()) {
            ADD_FAILURE() << "cannot switch to uid 65534 here";
            continue;
        }
        ChildResult r = run_desktop({c.dir}, c.as_nobody, tree / "bin/tavro-desktop");
        EXPECT_EQ(r.exit_code(), 2);
        EXPECT_EQ(r.out, "tavro-desktop: cannot enter '" + c.dir + "': " + strerror(c.error) + "\n");
    }
}

TEST(DesktopArguments, HelpPrintsEveryKeyWithItsButton)
{
    ChildResult r = run_desktop({"--help"});
    EXPECT_EQ(r.exit_code(), 0);
    const struct {
        const char *key;
        int button;
    } keys[] = {{"Up", GP2X_BUTTON_UP},       {"Down", GP2X_BUTTON_DOWN},       {"Page Up", GP2X_BUTTON_Y},
                {"Page Down", GP2X_BUTTON_X}, {"Backspace", GP2X_BUTTON_L},     {"Enter", GP2X_BUTTON_R},
                {"keypad Enter", GP2X_BUTTON_R}, {"Space", GP2X_BUTTON_CLICK}, {"Escape", GP2X_BUTTON_START}};
    for (const auto &k : keys) {
        std::string line = "\n  " + std::string(k.key) + " ";
        size_t at = r.out.find(line);
        ASSERT_NE(at, std::string::npos) << k.key << " missing from:\n" << r.out;
        std::istringstream rest(r.out.substr(at + line.size()));
        int button = -1;
        rest >> button;
        EXPECT_EQ(button, k.button) << k.key;
    }
}

TEST(DesktopArguments, MoreThanOneDirOrAnUnknownOptionIsAUsageError)
{
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"a", "b"}, std::vector<std::string>{"--frobnicate"}}) {
        ChildResult r = run_desktop(args);
        EXPECT_EQ(r.exit_code(), 2) << args[0];
        EXPECT_NE(r.out.find("usage: tavro-desktop [--scale N] [--replace | --dry-run] [DIR]\n"), std::string::npos) << r.out;
    }
}

TEST(DeviceProgram, IgnoresKeysAndSdlsQuitRequest)
{
    if (!desktop_tests_can_run())
        return;
    WalkTree t;
    int arcade = index_of(expected_listing(t.tree.path), "arcade");
    ASSERT_GE(arcade, 0);
    WindowProgram p;
    ASSERT_TRUE(p.start(tavro_argv(), t.tree.path));
    ASSERT_TRUE(p.wait_for_window());
    ExpectedScreen first = screen_at(t.tree.path, 0);
    ASSERT_TRUE(p.wait_for_screen(first));

    // The keys that move and leave tavro-desktop, and the close button.
    ASSERT_TRUE(p.keys({"Down", "Down", "Return", "Page_Down", "BackSpace", "Escape"}));
    p.request_close();
    usleep(500 * 1000);
    EXPECT_TRUE(p.running()) << "tavro ended, status " << p.status;
    Frame frame(p.grab("after-keys"));
    EXPECT_TRUE(shows_screen(frame, first)) << "the keys changed the screen";
    EXPECT_EQ(p.out(), "");
}
