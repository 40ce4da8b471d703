/*
 * Runs code or programs in forked children and collects their stdout and wait status. run_program
 * is run_in_child with exec_in as the body, so a failed start shows up as an exit code: 121 for
 * the privilege drop, 122 for the directory, 123 for the exec. A terminal can replace the pipe:
 * open_terminal comes before the fork, terminal_as_stdout runs in the child, and read_terminal
 * polls from the parent.
 */
#include "child.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

static const uid_t NOBODY = 65534;

// Splits TAVRO_EMULATOR at each bar, so "a|-x" gives "a", "-x" and then the binary; an empty
// setting gives the binary alone.
std::vector<std::string> tavro_argv()
{
    std::vector<std::string> argv;
    std::string emulator = TAVRO_EMULATOR;
    size_t start = 0;
    while (start < emulator.size()) {
        size_t bar = emulator.find('|', start);
        if (bar == std::string::npos)
            bar = emulator.size();
        argv.push_back(emulator.substr(start, bar - start));
        start = bar + 1;
    }
    argv.push_back(TAVRO_BINARY);
    return argv;
}

bool ChildResult::exited() const
{
    return WIFEXITED(status);
}

int ChildResult::exit_code() const
{
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The groups must change before the user: once setuid has given up root, setgroups and setgid are
// no longer permitted.
static bool drop_privileges()
{
    gid_t none[1] = {NOBODY};
    return setgroups(1, none) == 0 && setgid(NOBODY) == 0 && setuid(NOBODY) == 0;
}

// Tried in a child, because the test process could not get its own privileges back afterwards.
bool can_drop_privileges()
{
    ChildResult r = run_in_child([] { return drop_privileges() && getuid() == NOBODY ? 0 : 1; });
    return r.exit_code() == 0;
}

ChildResult run_in_child(const std::function<int()> &body, bool as_nobody)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {-1, ""};
    // The child inherits a copy of the stdio buffer; text still in it would be flushed into the
    // pipe and appear in out.
    fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        close(fds[1]);
        if (as_nobody && !drop_privileges())
            _exit(121);
        int code = body();
        fflush(stdout);
        // _exit skips the exit handlers and static destructors inherited from the parent, and also
        // the stdio flush, which is why that is done by hand just before.
        _exit(code);
    }
    // While the parent holds a write end, read would never report the end of the output.
    close(fds[1]);
    std::string out;
    char buf[4096];
    ssize_t n;
    // Drains the pipe before waiting: a child blocked on a full pipe would never exit.
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
        out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = -1;
    waitpid(pid, &status, 0);
    return {status, out};
}

void exec_argv(const std::vector<std::string> &argv)
{
    std::vector<char *> args;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
}

int exec_in(const std::vector<std::string> &argv, const std::string &cwd,
            const std::vector<std::string> &extra_env)
{
    if (chdir(cwd.c_str()) != 0)
        return 122;
    // putenv keeps the pointer itself, so the strings of extra_env must live until the exec.
    for (const std::string &setting : extra_env)
        putenv(const_cast<char *>(setting.c_str()));
    exec_argv(argv);
    return 123;
}

ChildResult run_program(const std::vector<std::string> &argv, const std::string &cwd,
                        const std::vector<std::string> &extra_env, bool as_nobody)
{
    return run_in_child([&] { return exec_in(argv, cwd, extra_env); }, as_nobody);
}

std::string find_program(const std::string &name)
{
    const char *path = getenv("PATH");
    std::string dirs = std::string(path != nullptr ? path : "") + ":/usr/sbin:/sbin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t colon = dirs.find(':', start);
        if (colon == std::string::npos)
            colon = dirs.size();
        std::string candidate = dirs.substr(start, colon - start) + "/" + name;
        // Skips empty PATH entries, as in "/a::/b", which would otherwise make the candidate
        // "/name" in the root directory.
        if (colon > start && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = colon + 1;
    }
    return "";
}

bool open_terminal(Terminal *t)
{
    t->master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (t->master < 0 || grantpt(t->master) != 0 || unlockpt(t->master) != 0)
        return false;
    t->slave = open(ptsname(t->master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios mode;
    if (t->slave < 0 || tcgetattr(t->slave, &mode) != 0)
        return false;
    cfmakeraw(&mode);
    return tcsetattr(t->slave, TCSANOW, &mode) == 0 && fcntl(t->master, F_SETFL, O_NONBLOCK) == 0;
}

bool terminal_as_stdout(Terminal *t)
{
    bool ok = dup2(t->slave, STDOUT_FILENO) >= 0;
    close(t->slave);
    close(t->master);
    return ok;
}

std::string read_terminal(const Terminal &t)
{
    std::string out;
    char buf[4096];
    pollfd p{t.master, POLLIN, 0};
    // The zero timeout returns at once when nothing is waiting, and a hang-up without data ends
    // the loop too.
    while (poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
        ssize_t n = read(t.master, buf, sizeof buf);
        if (n <= 0)
            break;
        out.append(buf, static_cast<size_t>(n));
    }
    return out;
}
