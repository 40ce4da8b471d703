// The tavro-desktop binary as a user meets it: in a window on an X
// server, driven by real key presses, left with Escape, the close button
// or a signal; its arguments. And the device program beside it, which
// ignores keys.
#include "child.h"
#include "console.h"
#include "fixture_trees.h"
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

// A ceiling on how long wait_exit may take, not an expected duration. The exit status is checked
// only after wait_exit has returned true.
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
    // Checked before any folder or program is made, so a test that can't use a window leaves its
    // body early.
    if (!desktop_tests_can_run())
        return;
    WalkTree t;
    // The row of "arcade" is taken from the expected listing instead of being fixed here, because
    // it doubles as the number of Down presses needed. It must not be negative, since it is also
    // the row the expected screen is built for.
    int arcade = index_of(expected_listing(t.tree.path), "arcade");
    ASSERT_GE(arcade, 0);

    // Started elsewhere, with the start folder as DIR.
    TempDir elsewhere;
    WindowProgram p;
    ASSERT_TRUE(p.start(desktop_argv(t.tree.path), elsewhere.path));
    ASSERT_TRUE(p.wait_for_window());
    // Keys are sent only once the first screen is up with the arrow on row 0. The count of Down
    // presses is relative to that row.
    ASSERT_TRUE(p.wait_for_screen(screen_at(t.tree.path, 0))) << "first screen";

    if (arcade > 0) {
        // One key press per row: if arcade is at row 3, the vector holds "Down" three times. At
        // row 0 the arrow is already there and no keys are sent.
        ASSERT_TRUE(p.keys(std::vector<std::string>(static_cast<size_t>(arcade), "Down")));
    }
    EXPECT_TRUE(p.wait_for_screen(screen_at(t.tree.path, arcade))) << "arrow on arcade";
    ASSERT_TRUE(p.keys({"Return"}));
    EXPECT_TRUE(p.wait_for_screen(screen_at(t.tree / "arcade", 0))) << "inside arcade";
    ASSERT_TRUE(p.keys({"BackSpace"}));
    // After going back, the arrow is expected on row 0, not on the folder just left.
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
        // Zero can serve as the marker because no real signal has that number.
        int signal;  // 0: the window's close button
    };
    const Case cases[] = {{"close button", 0}, {"Ctrl-C", SIGINT}, {"SIGTERM", SIGTERM}};
    WalkTree t;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new program for each case, since every case ends the one it started.
        WindowProgram p;
        ASSERT_TRUE(p.start(desktop_argv(t.tree.path), t.tree.path));
        ASSERT_TRUE(p.wait_for_window());
        ASSERT_TRUE(p.wait_for_screen(screen_at(t.tree.path, 0)));
        if (c.signal == 0)
            p.request_close();
        else
            ASSERT_TRUE(p.signal(c.signal));
        // Without an exit there is no status to judge, so the case is recorded as failed and the
        // loop goes on to the next way of leaving. A failed ASSERT above ends the whole test
        // instead.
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
        // Field 2 is the program's name in parentheses and may itself hold spaces or a ')', so the
        // line is cut at the last ')'. Adding 2 steps over that and the space after it: "42 (name)
        // S 1 ..." becomes "S 1 ...", which starts at field 3.
        std::istringstream fields(line.substr(line.rfind(')') + 2));
        std::string skip;
        // i is the number of the field about to be skipped. Fields 3 to 13 go, eleven in all, and
        // the next read yields field 14.
        for (int i = 3; i < 14; i++)
            fields >> skip;
        long utime = 0, stime = 0;
        fields >> utime >> stime;
        return utime + stime;
    };
    const int seconds = 3;
    // The first reading comes after the first screen has been seen, so the work of starting up and
    // drawing it is left out of the measurement.
    long before = cpu_ticks();
    sleep(seconds);
    long used = cpu_ticks() - before;
    // Ticks used divided by the ticks one core has in that time. At 100 ticks a second, 3 seconds
    // hold 300 ticks: 14 used gives about 0.047 and passes, 15 gives exactly 0.05 and fails the
    // strict comparison below.
    double share = static_cast<double>(used) / static_cast<double>(sysconf(_SC_CLK_TCK) * seconds);
    RecordProperty("idle_cpu_percent", std::to_string(share * 100));
    printf("idle tavro-desktop: %ld ticks in %d s, %.2f %% of a core\n", used, seconds, share * 100);
    EXPECT_LT(share, 0.05) << used << " ticks in " << seconds << " s";
    // A program that had ended would use no time either, so a low share counts only if it is still
    // running.
    EXPECT_TRUE(p.running());
}

// Runs tavro-desktop with these arguments, stderr joined to stdout.
static ChildResult run_desktop(const std::vector<std::string> &args, bool as_nobody = false,
                               const std::string &binary = TAVRO_DESKTOP_BINARY)
{
    return run_in_child(
        [&]() -> int {
            // Done before the exec, because the new program inherits the descriptors as they
            // stand. Messages and normal output then arrive in one string, r.out.
            dup2(STDOUT_FILENO, STDERR_FILENO);
            std::vector<std::string> argv = {binary};
            argv.insert(argv.end(), args.begin(), args.end());
            exec_argv(argv);
            // Reached only if exec_argv comes back, that is, if the program did not start. The
            // value differs from the 0 and 2 the tests expect, so such a failure can't pass for a
            // result of tavro-desktop.
            return 123;
        },
        as_nobody);
}

TEST(DesktopArguments, ADirThatCannotBeEnteredGivesOneLineAndExitTwo)
{
    TempDir tree;
    write_file(tree / "notes.txt", "");
    make_dir(tree / "locked");
    // Mode 0700 shuts out everyone but the owner, so uid 65534 gets EACCES here.
    chmod((tree / "locked").c_str(), 0700);
    // The folder above must let uid 65534 through. Otherwise it could reach neither the copied
    // binary nor "locked", and the refusal would come from the wrong folder.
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
        // Being unable to switch users counts as a failure, not a skip, so this case can't drop
        // out unnoticed.
        if (c.as_nobody && !can_drop_privileges()) {
            ADD_FAILURE() << "cannot switch to uid 65534 here";
            continue;
        }
        ChildResult r = run_desktop({c.dir}, c.as_nobody, tree / "bin/tavro-desktop");
        EXPECT_EQ(r.exit_code(), 2);
        // The whole output is compared, stderr included, so a second line from either stream fails
        // the case. The reason is built with strerror from the errno expected for the case.
        EXPECT_EQ(r.out, "tavro-desktop: cannot enter '" + c.dir + "': " + strerror(c.error) + "\n");
    }
}

TEST(DesktopArguments, HelpPrintsEveryOptionAndEveryKeyWithItsButton)
{
    ChildResult r = run_desktop({"--help"});
    EXPECT_EQ(r.exit_code(), 0);
    for (const char *option : {"--scale N", "--replace", "--dry-run", "--help", "--version"})
        EXPECT_NE(r.out.find(std::string("\n  ") + option + " "), std::string::npos) << option << " missing";
    const struct {
        const char *key;
        int button;
    } keys[] = {{"Up", GP2X_BUTTON_UP},       {"Down", GP2X_BUTTON_DOWN},       {"Page Up", GP2X_BUTTON_Y},
                {"Page Down", GP2X_BUTTON_X}, {"Backspace", GP2X_BUTTON_L},     {"Enter", GP2X_BUTTON_R},
                {"keypad Enter", GP2X_BUTTON_R}, {"Space", GP2X_BUTTON_CLICK}, {"Escape", GP2X_BUTTON_START}};
    for (const auto &k : keys) {
        // Anchored at the line start, so "Enter" is not found inside the "keypad Enter" line, nor
        // "Up" inside "Page Up".
        std::string line = "\n  " + std::string(k.key) + " ";
        size_t at = r.out.find(line);
        ASSERT_NE(at, std::string::npos) << k.key << " missing from:\n" << r.out;
        // Starts right behind the key's name. Reading an int skips the padding before the button
        // number, so the width of the column doesn't matter.
        std::istringstream rest(r.out.substr(at + line.size()));
        int button = -1;
        rest >> button;
        EXPECT_EQ(button, k.button) << k.key;
    }
}

// The bounds --help gives are the ones --scale keeps to, pinned here as
// the console's figures are: a change of them fails here.
TEST(DesktopArguments, HelpGivesTheScalesBoundsThatTheOptionKeepsTo)
{
    ChildResult help = run_desktop({"--help"});
    EXPECT_NE(help.out.find("\n  --scale N   show the 320x240 screen N times larger (1 to 4, default 1)\n"),
              std::string::npos)
        << help.out;
    // The nearest whole numbers on either side of the range 1 to 4.
    for (const char *outside : {"0", "5"}) {
        ChildResult r = run_desktop({"--scale", outside});
        EXPECT_EQ(r.exit_code(), 2) << outside;
        // Only the first line is compared, newline included, so whatever follows it is free to
        // change. With no newline at all, npos + 1 wraps to 0, the substring is empty and the
        // comparison fails.
        EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1), "tavro-desktop: --scale takes a whole number from 1 to 4\n")
            << outside;
    }
}

TEST(DesktopArguments, DashHIsHelpWhereverItStands)
{
    ChildResult help = run_desktop({"--help"});
    // The reference must itself be a successful run, or two equally failing runs would compare as
    // equal below.
    ASSERT_EQ(help.exit_code(), 0);
    using Args = std::vector<std::string>;
    // Alone, after a valid option, and before an unknown one: in the last case help must win over
    // the usage error that "--frobnicate" gives by itself.
    for (const Args &args : {Args{"-h"}, Args{"--dry-run", "-h"}, Args{"-h", "--frobnicate"}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        ChildResult r = run_desktop(args);
        EXPECT_EQ(r.exit_code(), 0);
        EXPECT_EQ(r.out, help.out);
    }
}

TEST(DesktopArguments, VersionIsTheProjects)
{
    ChildResult r = run_desktop({"--version"});
    EXPECT_EQ(r.exit_code(), 0);
    EXPECT_EQ(r.out, std::string("tavro-desktop ") + TAVRO_VERSION + "\n");
}

TEST(DesktopArguments, WrongArgumentsAreAUsageError)
{
    using Args = std::vector<std::string>;
    // Covers two folders, an unknown option, a scale below and above the range, a number with
    // trailing text, a missing value, two options that exclude each other, and --sd with its value
    // missing or empty.
    for (const Args &args : {Args{"a", "b"}, Args{"--frobnicate"}, Args{"--scale", "0"}, Args{"--scale", "5"},
                             Args{"--scale", "2x"}, Args{"--scale"}, Args{"--replace", "--dry-run"}, Args{"--sd"},
                             Args{"--sd="}}) {
        ChildResult r = run_desktop(args);
        EXPECT_EQ(r.exit_code(), 2) << args[0] << " " << (args.size() > 1 ? args[1] : "");
        // Searched for, not compared with the whole output, because the text around the usage line
        // may differ from case to case.
        EXPECT_NE(r.out.find("usage: tavro-desktop [--scale N] [--replace | --dry-run] [--sd MOUNT] [DIR]\n"), std::string::npos) << r.out;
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
    // No folder is passed here: the device program gets its start folder as the working directory,
    // unlike tavro-desktop with its DIR.
    ASSERT_TRUE(p.start(tavro_argv(), t.tree.path));
    ASSERT_TRUE(p.wait_for_window());
    ExpectedScreen first = screen_at(t.tree.path, 0);
    ASSERT_TRUE(p.wait_for_screen(first));

    // The keys that move and leave tavro-desktop, and the close button.
    ASSERT_TRUE(p.keys({"Down", "Down", "Return", "Page_Down", "BackSpace", "Escape"}));
    p.request_close();
    // No change is expected, so there is no event to wait for. The half second gives a wrong
    // reaction time to show before the checks.
    usleep(500 * 1000);
    EXPECT_TRUE(p.running()) << "tavro ended, status " << p.status;
    Frame frame(p.grab("after-keys"));
    EXPECT_TRUE(shows_screen(frame, first)) << "the keys changed the screen";
    EXPECT_EQ(p.out(), "");
}

// Runs tavro-desktop in dir with the environment changed as given
// ("NAME=value" sets, "NAME" unsets); stdout and stderr kept apart.
struct SplitResult {
    int exit_code;
    std::string out, err;
};
static SplitResult run_desktop_in(const std::string &dir, const std::vector<std::string> &env)
{
    TempDir files;
    // run_in_child hands back stdout, so stderr goes to a file of its own. It is read while the
    // return value is built, before files goes out of scope.
    std::string err_path = files / "stderr";
    ChildResult r = run_in_child([&]() -> int {
        FILE *err = freopen(err_path.c_str(), "w", stderr);
        if (err == nullptr)
            return 124;
        // Runs in the child, so the environment of the test process and of later cases stays as it
        // was.
        for (const std::string &e : env) {
            // Split at the first '=': "DISPLAY=:1999" gives the name "DISPLAY" and the value
            // ":1999". An entry without '=' is removed from the environment, which is not the same
            // as setting it to an empty value.
            size_t eq = e.find('=');
            if (eq == std::string::npos)
                unsetenv(e.c_str());
            else
                setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
        }
        exec_argv({TAVRO_DESKTOP_BINARY, dir});
        return 123;
    });
    return {r.exit_code(), r.out, read_file(err_path)};
}

TEST(DesktopStart, EachStartErrorIsOneLineOnStderrAndExitTwo)
{
    TempDir no_font, bad_font, good;
    // This folder gets its rules file, so the font is the only start file it lacks.
    add_rules(no_font.path, "");
    write_file(bad_font / "Vera.ttf", "not a font\n");
    add_font(good.path);
    // The expected messages name the resolved path, which can differ from the TempDir's own if a
    // symlink lies on the way.
    const std::string no_font_dir = real_path(no_font.path), bad_font_dir = real_path(bad_font.path);
    // A display number with no server's socket.
    int n = 1999;
    struct stat st;
    // Steps past each display whose socket exists: if X1999 is there and X2000 is not, unused
    // becomes ":2000".
    while (stat(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), &st) == 0)
        n++;
    const std::string unused = ":" + std::to_string(n);
    struct Case {
        const char *what;
        std::string dir;
        std::vector<std::string> env;
        std::string line;  // the whole line, or its start up to ": " before SDL's reason
        bool whole;
    };
    const Case cases[] = {
        {"no Vera.ttf", no_font.path, {"SDL_VIDEODRIVER=dummy"},
         "tavro-desktop: " + no_font_dir + "/Vera.ttf: missing; tavro goes straight back to the menu; copy " +
             vera_path() + " there\n",
         true},
        {"a Vera.ttf that is no font", bad_font.path, {"SDL_VIDEODRIVER=dummy"},
         "tavro-desktop: cannot use " + bad_font_dir + "/Vera.ttf as a font: ", false},
        {"neither DISPLAY nor SDL_VIDEODRIVER", good.path, {"DISPLAY", "SDL_VIDEODRIVER"},
         "tavro-desktop: no X display: DISPLAY is not set\n", true},
        {"a DISPLAY that cannot be reached", good.path, {"DISPLAY=" + unused, "SDL_VIDEODRIVER"},
         "tavro-desktop: cannot open the X display '" + unused + "': ", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SplitResult r = run_desktop_in(c.dir, c.env);
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_EQ(r.out, "") << "no ASCII art, no console line";
        if (c.whole) {
            EXPECT_EQ(r.err, c.line);
        } else {
            // rfind with position 0 can match only at the very start, so this tests for a prefix.
            EXPECT_EQ(r.err.rfind(c.line, 0), 0u) << r.err;
            // The reason SDL adds is not pinned, but it must stay on the same line: exactly one
            // newline in all.
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        }
    }
}

TEST(DesktopWindow, TitleNamesTheStartFolderTheCursorShowsAndNoRulesGetANote)
{
    if (!desktop_tests_can_run())
        return;
    TempDir tree;
    add_font(tree.path);
    write_file(tree / "notes.txt", "");
    WindowProgram p;
    // Started from "/", so a title or message that used the working directory instead of DIR would
    // show up below.
    ASSERT_TRUE(p.start(desktop_argv(tree.path), "/"));
    ASSERT_TRUE(p.wait_for_window());
    ASSERT_TRUE(p.wait_for_screen(screen_at(tree.path, 0))) << "it runs without tavro.conf";
    EXPECT_EQ(p.title(), "tavro-desktop: " + real_path(tree.path));
    EXPECT_TRUE(p.cursor_shown());
    EXPECT_EQ(p.err(), "tavro-desktop: " + real_path(tree.path) + "/tavro.conf: missing; no file can start\n");
    EXPECT_EQ(p.out(), "");

    // The console's program keeps it hidden.
    WindowProgram device;
    // The rules file is added only now, after the note about its absence has been checked, so the
    // second program starts with both start files in place.
    add_rules(tree.path, "");
    ASSERT_TRUE(device.start(tavro_argv(), tree.path));
    ASSERT_TRUE(device.wait_for_window());
    ASSERT_TRUE(device.wait_for_screen(screen_at(tree.path, 0)));
    EXPECT_FALSE(device.cursor_shown());
}

// --scale takes 1 to 4: at each, the window is N times the screen's size
// and each pixel of the plain frame is an N x N block of it (the wrong
// values, 0 and 5 among them, are usage errors above). With
// TAVRO_DESKTOP_SHOTS set, the scaled frames are kept there.
TEST(DesktopWindow, EachScaleShowsEachPixelAsAnNByNBlock)
{
    if (!desktop_tests_can_run())
        return;
    WalkTree t;
    // Row 1, not row 0: each run below presses Down once, so the plain and the scaled frames show
    // the same state.
    ExpectedScreen first = screen_at(t.tree.path, 1);
    TempDir shots;
    std::string small_bmp = shots / "plain.bmp";
    {
        WindowProgram p;
        ASSERT_TRUE(p.start(desktop_argv(t.tree.path), t.tree.path));
        ASSERT_TRUE(p.wait_for_window());
        ASSERT_TRUE(p.wait_for_screen(screen_at(t.tree.path, 0)));
        ASSERT_TRUE(p.keys({"Down"}));
        ASSERT_TRUE(p.wait_for_screen(first));
        // Copied out of the program's own grab, so the reference frame lasts beyond this block,
        // where p ends.
        copy_file(p.grab("plain"), small_bmp, 0644);
    }
    Frame small(small_bmp);
    ASSERT_NE(small.surface, nullptr);
    // Confirms the reference before anything is measured against it; a wrong plain frame would
    // make every scale look wrong, or hide a shared fault.
    ASSERT_TRUE(shows_screen(small, first));

    for (int scale : {1, 2, 4}) {
        SCOPED_TRACE("--scale " + std::to_string(scale));
        WindowProgram p;
        ASSERT_TRUE(p.start({TAVRO_DESKTOP_BINARY, "--scale", std::to_string(scale), t.tree.path}, t.tree.path));
        ASSERT_TRUE(p.wait_for_window());
        EXPECT_EQ(p.size(), std::make_pair(scale * console::SCREEN_WIDTH, scale * console::SCREEN_HEIGHT));
        // There is no wait for a screen at this size. The loop below does that job by grabbing
        // again until the frame matches.
        ASSERT_TRUE(p.keys({"Down"}));
        // -1 means no frame has been compared yet. It gets the loop started, and can't be mistaken
        // for the 0 that means a match.
        int wrong = -1;
        std::string first_wrong;
        // Up to 100 grabs with 50 ms after each mismatch, so at least 5 seconds of pauses before
        // giving up. The first exact match ends the loop.
        for (int attempt = 0; attempt < 100 && wrong != 0; attempt++) {
            Frame big(p.grab("scaled", scale));
            ASSERT_NE(big.surface, nullptr);
            // Counted afresh for each grab, so the final message speaks of the last frame and not
            // of earlier ones caught before the key took effect.
            wrong = 0;
            for (int y = 0; y < console::SCREEN_HEIGHT; y++)
                for (int x = 0; x < console::SCREEN_WIDTH; x++) {
                    Rgb want = pixel_at(small.surface, x, y);
                    // Plain pixel (x, y) owns the block from (scale * x, scale * y): at scale 2,
                    // pixel (3, 5) covers columns 6 and 7 of rows 10 and 11. wrong++ == 0 holds
                    // only at the first mismatch, so first_wrong keeps the first block in reading
                    // order while the count goes on.
                    for (int dy = 0; dy < scale; dy++)
                        for (int dx = 0; dx < scale; dx++)
                            if (!(pixel_at(big.surface, scale * x + dx, scale * y + dy) == want) && wrong++ == 0)
                                first_wrong = "block (" + std::to_string(x) + "," + std::to_string(y) + ")";
                }
            // Only a frame that matched completely is kept, so at most one picture is written for
            // each scale.
            if (wrong == 0 && getenv("TAVRO_DESKTOP_SHOTS") != nullptr)
                copy_file(big.path, std::string(getenv("TAVRO_DESKTOP_SHOTS")) + "/scale" + std::to_string(scale) +
                                        ".bmp",
                          0644);
            if (wrong != 0)
                usleep(50 * 1000);
        }
        EXPECT_EQ(wrong, 0) << "pixels differ from the plain frame, first in " << first_wrong;
    }
}
