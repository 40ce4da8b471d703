// tavro-desktop's start files when they are not what tavro needs: one
// line on stderr in tavro-check's own words for what the file is and what
// tavro does then; a Vera.ttf stops the start with status 2, a tavro.conf
// does not, unless the browser would wait on it; and none of them makes
// tavro-desktop wait.
#include "child.h"
#include "fixture_trees.h"
#include "screen_probe.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Longer than any start: a tavro-desktop that waits on a start file is
// ended then, and the case fails instead of the whole run hanging.
const int HANG_LIMIT_MS = 10000;
// How soon a start that stops must end: at once, not after a wait.
const int STOP_LIMIT_MS = 1000;

void make_fifo(const std::string &path)
{
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << path << ": " << strerror(errno);
}

void make_socket(const std::string &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path) << path;
    memcpy(address.sun_path, path.c_str(), path.size() + 1);
    int s = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(s, 0) << strerror(errno);
    EXPECT_EQ(bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address), 0) << path << ": " << strerror(errno);
    close(s);
}

// The binaries where uid 65534 can run them: the build tree may sit
// where nobody cannot reach it.
struct Binaries {
    TempDir dir;
    std::string desktop = dir / "tavro-desktop", check = dir / "tavro-check";
    Binaries()
    {
        chmod(dir.path.c_str(), 0755);
        copy_file(TAVRO_DESKTOP_BINARY, desktop, 0755);
        copy_file(TAVRO_CHECK_BINARY, check, 0755);
    }
};

struct Start {
    int exit_code = -1;  // -1 when it did not exit by itself
    std::string out, err;
    long long ms = 0;  // from the start until it ended
};

long long now_ms()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Reads fd until a newline, its end or the deadline.
std::string read_line(int fd, long long deadline)
{
    std::string text;
    char c;
    pollfd p{fd, POLLIN, 0};
    while (text.find('\n') == std::string::npos) {
        long long left = deadline - now_ms();
        if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0 || read(fd, &c, 1) != 1)
            break;
        text += c;
    }
    return text;
}

// Runs tavro-desktop in dir on SDL's dummy driver, as uid 65534 if asked.
// With `stop`, a SIGTERM once its first line is on stderr, which SDL
// makes a press of Start: a browser that started leaves with status 0.
Start run_desktop(const std::string &binary, const std::string &dir, bool as_nobody, bool stop)
{
    TempDir files;
    std::string out_path = files / "stdout";
    int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0)
        return {};
    long long began = now_ms();
    // The child watches tavro-desktop and writes its stderr to the pipe
    // of run_in_child; it exits as tavro-desktop did, or with 200 when
    // that was killed or had to be.
    ChildResult r = run_in_child(
        [&]() -> int {
            int err[2];
            if (pipe2(err, O_CLOEXEC) != 0)
                return 201;
            pid_t pid = fork();
            if (pid == 0) {
                dup2(out, STDOUT_FILENO);
                dup2(err[1], STDERR_FILENO);
                setenv("SDL_VIDEODRIVER", "dummy", 1);
                exec_argv({binary, dir});
                _exit(123);
            }
            close(err[1]);
            long long deadline = now_ms() + HANG_LIMIT_MS;
            std::string text = read_line(err[0], deadline);
            if (stop)
                kill(pid, SIGTERM);
            int status = 0;
            while (waitpid(pid, &status, WNOHANG) == 0) {
                if (now_ms() > deadline) {
                    kill(pid, SIGKILL);
                    waitpid(pid, &status, 0);
                    break;
                }
                usleep(5000);
            }
            char buf[512];
            ssize_t n;
            while ((n = read(err[0], buf, sizeof buf)) > 0)
                text.append(buf, static_cast<size_t>(n));
            fputs(text.c_str(), stdout);
            return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
        },
        as_nobody);
    Start start;
    start.ms = now_ms() - began;
    close(out);
    start.exit_code = r.exit_code() >= 200 ? -1 : r.exit_code();
    start.err = r.out;
    start.out = read_file(out_path);
    return start;
}

// A start folder whose start file `file` is made by `make`; the other
// start file is a good one that uid 65534 can read as well.
struct StartCase {
    const char *what;
    const char *file;
    void (*make)(const std::string &path);
    bool as_nobody;
    // What tavro-desktop prints after "tavro-desktop: PATH: ", and
    // tavro-check after "warning: NAME: ".
    std::string words;
    bool starts;  // else status 2, within a second
    bool copy_hint = false;  // tavro-desktop adds where to copy a font from
};

const std::string BACK = "tavro goes straight back to the menu";
const std::string NONE = "no file can start";
const std::string BLOCKS = "tavro blocks at start, waiting to read it, and never draws a screen";

const StartCase CASES[] = {
    {"Vera.ttf missing", "Vera.ttf", [](const std::string &) {}, false, "missing; " + BACK, false, true},
    {"Vera.ttf a folder", "Vera.ttf", [](const std::string &p) { make_dir(p); }, false,
     "a folder, not a regular file; SDL_ttf cannot load it; " + BACK, false},
    {"Vera.ttf a FIFO", "Vera.ttf", make_fifo, false, "a FIFO, not a regular file; " + BLOCKS, false},
    {"Vera.ttf a symlink to nothing", "Vera.ttf", [](const std::string &p) { make_symlink("gone", p); }, false,
     "a symlink to nothing; " + BACK, false},
    {"Vera.ttf unreadable", "Vera.ttf", [](const std::string &p) { copy_file(vera_path(), p, 0600); }, true,
     "cannot be read: not allowed for your user on this PC (Permission denied); " + BACK, false},
    {"tavro.conf missing", "tavro.conf", [](const std::string &) {}, false, "missing; " + NONE, true},
    {"tavro.conf a folder", "tavro.conf", [](const std::string &p) { make_dir(p); }, false,
     "a folder, not a regular file; tavro reads it as an empty file; " + NONE, true},
    {"tavro.conf unreadable", "tavro.conf", [](const std::string &p) { write_file(p, "txt /bin/cat\n", 0600); },
     true, "cannot be read: not allowed for your user on this PC (Permission denied); " + NONE, true},
    {"tavro.conf a symlink to nothing", "tavro.conf", [](const std::string &p) { make_symlink("gone", p); }, false,
     "a symlink to nothing; " + NONE, true},
    {"tavro.conf a symlink loop", "tavro.conf", [](const std::string &p) { make_symlink("tavro.conf", p); },
     false, "a symlink loop; " + NONE, true},
    {"tavro.conf a socket", "tavro.conf", make_socket, false,
     "a socket, not a regular file; it cannot be opened; " + NONE, true},
    // tavro waits on a FIFO, and on a terminal, before its first frame:
    // tavro-desktop says so and does not start.
    {"tavro.conf a FIFO", "tavro.conf", make_fifo, false, "a FIFO, not a regular file; " + BLOCKS, false},
    {"tavro.conf a character device", "tavro.conf", [](const std::string &p) { make_symlink("/dev/null", p); },
     false,
     "a character device, not a regular file; tavro reads its rules from it at start; a terminal blocks it there",
     false},
};

}  // namespace

TEST(DesktopStartFiles, EachKindGetsTavroChecksWordsAndStopsOnlyWhereItMust)
{
    bool nobody = can_drop_privileges();
    Binaries bin;
    for (const StartCase &c : CASES) {
        SCOPED_TRACE(c.what);
        if (c.as_nobody && !nobody) {
            GTEST_MESSAGE_("cannot switch to uid 65534 here", ::testing::TestPartResult::kSkip);
            continue;
        }
        TempDir start;
        chmod(start.path.c_str(), 0755);
        if (strcmp(c.file, "Vera.ttf") == 0)
            add_rules(start.path, "txt /bin/cat\n");
        else
            copy_font(start.path);
        c.make(start / c.file);

        Start run = run_desktop(bin.desktop, start.path, c.as_nobody, c.starts);
        std::string line = real_path(start.path) + "/" + c.file + ": " + c.words;
        if (c.copy_hint)
            line += "; copy " + vera_path() + " there";
        EXPECT_EQ(run.err, "tavro-desktop: " + line + "\n");
        EXPECT_EQ(run.out, "");
        if (c.starts) {
            EXPECT_EQ(run.exit_code, 0) << "the browser did not run and leave with Start";
        } else {
            EXPECT_EQ(run.exit_code, 2);
            EXPECT_LT(run.ms, STOP_LIMIT_MS);
        }

        ChildResult check = run_program({bin.check, start.path}, "/", {}, c.as_nobody);
        std::string warning = "warning: " + std::string(c.file) + ": " + c.words + "\n";
        EXPECT_NE(check.out.find(warning), std::string::npos) << "tavro-check says otherwise:\n" << check.out;
        EXPECT_EQ(check.exit_code(), 1);
    }
}
