// Start-up as whole processes: the tavro binary, its stdout and its exit.
#include "child.h"
#include "menu_namespace.h"
#include "record.h"
#include "screen_probe.h"
#include "temp_tree.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool menu_exists()
{
    struct stat st;
    return stat("/usr/gp2x/gp2xmenu", &st) == 0;
}

// SDL's own error text for a step, taken in a fresh child process the way
// the browser would meet it, so the expected line follows the installed
// SDL rather than a copy of its wording.
std::string sdl_error_of(const std::string &driver, bool open_missing_font)
{
    TempDir empty;
    ChildResult r = run_in_child([&] {
        setenv("SDL_VIDEODRIVER", driver.c_str(), 1);
        if (chdir(empty.path.c_str()) != 0)
            return 90;
        bool sdl_up = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) >= 0;
        if (!open_missing_font) {
            printf("%s", SDL_GetError());
            return sdl_up ? 91 : 0;
        }
        if (!sdl_up || TTF_Init() < 0)
            return 92;
        if (TTF_OpenFont("Vera.ttf", 15) != nullptr)
            return 93;
        printf("%s", SDL_GetError());
        return 0;
    });
    EXPECT_EQ(r.exit_code(), 0) << "could not provoke the error with driver " << driver;
    EXPECT_NE(r.out, "") << "SDL gave no error text";
    return r.out;
}

struct StartFailure {
    const char *what;
    const char *driver;
    bool font_step;  // fails at the font rather than at SDL_Init
    std::string expected_line() const
    {
        if (font_step)
            return "Could not load 'Vera.ttf'. Error: " + sdl_error_of(driver, true) + "\n";
        return "Could not initialize SDL. Error: " + sdl_error_of(driver, false) + "\n";
    }
};

// Both start from a directory without Vera.ttf: after a failed SDL start
// no font line may follow.
const StartFailure FAILURES[] = {
    {"no Vera.ttf", "dummy", true},
    {"SDL cannot start", "nonexistent", false},
};

}  // namespace

TEST(StartFailure, PrintsItsOneLineAndFailsWhenThereIsNoMenu)
{
    if (menu_exists())
        GTEST_SKIP() << "this machine has a real /usr/gp2x/gp2xmenu, which would take over";
    for (const StartFailure &c : FAILURES) {
        SCOPED_TRACE(c.what);
        TempDir start;
        ChildResult r = run_program(tavro_argv(), start.path, {std::string("SDL_VIDEODRIVER=") + c.driver});
        EXPECT_EQ(r.out, c.expected_line());
        EXPECT_EQ(r.exit_code(), 255) << "main returns -1 after a failed start";
    }
}

TEST(StartFailure, LineReachesAPipeAcrossTheExecOfTheMenu)
{
    for (const StartFailure &c : FAILURES) {
        SCOPED_TRACE(c.what);
        TempDir start, records;
        std::string record = records / "menu.rec";
        std::string expected = c.expected_line();
        ChildResult r;
        std::string why;
        // The child's stdout is the capture pipe, and tavro inherits it.
        bool ran = run_with_menu(
            [&] {
                setenv("SDL_VIDEODRIVER", c.driver, 1);
                if (chdir(start.path.c_str()) != 0)
                    return 90;
                exec_argv(tavro_argv());
                return 91;
            },
            record, &r, &why);
        if (!ran)
            GTEST_SKIP() << why;

        EXPECT_EQ(r.out, expected) << "a line not flushed before the exec is lost";
        EXPECT_EQ(r.exit_code(), 0) << "the menu, not tavro, should have exited";
        Record rec;
        ASSERT_TRUE(read_record(record, &rec)) << "the menu never ran";
        EXPECT_EQ(rec.argv, std::vector<std::string>{"/usr/gp2x/gp2xmenu"});
        EXPECT_EQ(rec.cwd, "/usr/gp2x");
    }
}

namespace {

// A tavro started on a terminal, so that any line it prints shows at once.
struct RunningTavro {
    pid_t pid = -1;
    Terminal terminal;
};

bool start_on_terminal(const std::string &cwd, const std::vector<std::string> &env, RunningTavro *t)
{
    if (!open_terminal(&t->terminal))
        return false;
    std::vector<std::string> argv = tavro_argv();
    fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        setsid();
        if (!terminal_as_stdout(&t->terminal) || chdir(cwd.c_str()) != 0)
            _exit(120);
        for (const std::string &e : env)
            putenv(const_cast<char *>(e.c_str()));
        exec_argv(argv);
        _exit(121);
    }
    close(t->terminal.slave);
    t->pid = pid;
    return pid > 0;
}

}  // namespace

TEST(NormalStart, PrintsNothingAndKeepsRunning)
{
    const char *display = getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        if (getenv("TAVRO_REQUIRE_DISPLAY") != nullptr)
            FAIL() << "no X display, but TAVRO_REQUIRE_DISPLAY is set";
        GTEST_SKIP() << "no X display: scripts/test runs this under Xvfb";
    }
    TempDir start;
    make_symlink(vera_path(), start / "Vera.ttf");
    make_dir(start / "games");
    write_file(start / "readme.txt", "hello\n");

    RunningTavro t;
    ASSERT_TRUE(start_on_terminal(start.path, {"SDL_VIDEODRIVER=x11"}, &t)) << strerror(errno);
    std::string out;
    int status = 0;
    pid_t ended = 0;
    // About a second, looking now and then whether it has left.
    for (int i = 0; i < 20 && ended == 0; i++) {
        usleep(50 * 1000);
        out += read_terminal(t.terminal);
        ended = waitpid(t.pid, &status, WNOHANG);
    }
    out += read_terminal(t.terminal);
    if (ended == 0) {
        kill(t.pid, SIGKILL);
        waitpid(t.pid, &status, 0);
    }
    close(t.terminal.master);

    EXPECT_EQ(ended, 0) << "tavro ended by itself, status " << status;
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(out, "") << "a normal start prints nothing";
}
