#include "session.h"

#include "child.h"
#include "menu_namespace.h"

#include <SDL.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

static const uid_t NOBODY = 65534;
// Long enough for a slow emulated or sanitized start; a session that
// runs into it has hung.
static const long long SESSION_LIMIT_MS = 60000;
// How long a program that has played its whole script is watched before
// it is taken to be idling in its main loop.
static const long long IDLE_GRACE_MS = 150;

static long long now_ms()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

static void sleep_ms(int ms)
{
    timespec ts{0, ms * 1000000L};
    nanosleep(&ts, nullptr);
}

static bool drop_privileges()
{
    gid_t none[1] = {NOBODY};
    return setgroups(1, none) == 0 && setgid(NOBODY) == 0 && setuid(NOBODY) == 0;
}

// The test's own environment with the harness's settings, in its order.
static std::vector<std::string> session_env(const std::vector<std::string> &settings)
{
    std::vector<std::string> env;
    for (char **e = environ; *e != nullptr; e++) {
        std::string entry = *e;
        bool replaced = false;
        for (const std::string &s : settings)
            if (entry.compare(0, s.find('=') + 1, s, 0, s.find('=') + 1) == 0)
                replaced = true;
        if (!replaced)
            env.push_back(entry);
    }
    env.insert(env.end(), settings.begin(), settings.end());
    return env;
}

static bool log_says_finished(const std::string &log_path)
{
    std::ifstream in(log_path);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("done", 0) == 0 || line.rfind("error", 0) == 0)
            return true;
    return false;
}

static void write_status(const std::string &path, int status, bool killed, bool timed_out)
{
    std::ofstream out(path);
    out << status << " " << killed << " " << timed_out << "\n";
}

// What tavro wrote so far, passed on to the supervisor's stdout.
static void relay(const Terminal &terminal)
{
    std::string out = read_terminal(terminal);
    if (!out.empty() && write(STDOUT_FILENO, out.data(), out.size()) != static_cast<ssize_t>(out.size()))
        perror("passing on the session's output");
}

// Runs in a child of the test: starts tavro and watches it. Its stdout is
// the pipe the test reads, which tavro inherits, or a terminal whose
// output is passed on to that pipe.
static int supervise(const std::vector<std::string> &argv, const std::vector<std::string> &env,
                     const std::string &cwd, bool as_nobody, bool on_terminal, const std::string &log_path,
                     const std::string &status_path)
{
    Terminal terminal;
    if (on_terminal && !open_terminal(&terminal)) {
        perror("opening a terminal for the session");
        return 1;
    }
    pid_t pid = fork();
    if (pid < 0)
        return 1;
    if (pid == 0) {
        if (on_terminal && !terminal_as_stdout(&terminal))
            _exit(120);
        if (as_nobody && !drop_privileges())
            _exit(121);
        if (chdir(cwd.c_str()) != 0)
            _exit(122);
        std::vector<char *> args, envp;
        for (const std::string &a : argv)
            args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        for (const std::string &e : env)
            envp.push_back(const_cast<char *>(e.c_str()));
        envp.push_back(nullptr);
        execve(args[0], args.data(), envp.data());
        _exit(123);
    }
    if (on_terminal)
        close(terminal.slave);
    long long limit = now_ms() + SESSION_LIMIT_MS;
    long long finished_at = -1;
    for (;;) {
        int status = 0;
        if (on_terminal)
            relay(terminal);
        if (waitpid(pid, &status, WNOHANG) == pid) {
            if (on_terminal)
                relay(terminal);
            write_status(status_path, status, false, false);
            return 0;
        }
        long long now = now_ms();
        if (finished_at < 0 && log_says_finished(log_path))
            finished_at = now;
        bool idle = finished_at >= 0 && now - finished_at >= IDLE_GRACE_MS;
        if (idle || now >= limit) {
            // SDL turns SIGTERM into a quit request, which tavro ignores.
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            if (on_terminal)
                relay(terminal);
            write_status(status_path, status, idle, !idle);
            return 0;
        }
        sleep_ms(5);
    }
}

static void read_log(const std::string &path, Session *session)
{
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("step ", 0) == 0) {
            size_t colon = line.find(": ");
            size_t flips = line.rfind(" flips=");
            if (colon == std::string::npos || flips == std::string::npos || flips < colon) {
                session->errors.push_back("unreadable log line: " + line);
                continue;
            }
            session->steps.push_back(
                {line.substr(colon + 2, flips - colon - 2), std::atol(line.c_str() + flips + 7)});
        } else if (line.rfind("done flips=", 0) == 0) {
            session->script_done = true;
            session->done_flips = std::atol(line.c_str() + 11);
        } else if (line.rfind("error", 0) == 0) {
            session->errors.push_back(line);
        } else if (line.rfind("dropped", 0) == 0) {
            session->dropped.push_back(line);
        }
    }
}

// An X server started without -noreset resets when its last client
// leaves, and refuses connections meanwhile: a tavro started then would
// fail to open its display. This process stays connected for all its
// sessions, waiting out a reset that another test process caused.
static bool hold_display()
{
    static bool held = false;
    for (int i = 0; !held && i < 100; i++) {
        held = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (!held)
            sleep_ms(50);
    }
    return held;
}

static void open_up(const std::string &path, unsigned mode)
{
    if (chmod(path.c_str(), mode) != 0)
        perror(path.c_str());
}

// In a cross build the program runs behind the emulator, which with its
// sysroot lives in the build tree: where nobody cannot reach them (a
// checkout under /root), a session as nobody cannot start at all.
static bool reachable_by_nobody(const std::vector<std::string> &argv, std::string *why_not)
{
    for (const std::string &arg : argv) {
        if (arg.empty() || arg[0] != '/')
            continue;
        ChildResult r = run_in_child([&] { return access(arg.c_str(), X_OK) == 0 ? 0 : 1; }, true);
        if (r.exit_code() != 0) {
            *why_not = "uid 65534 cannot reach " + arg + ", which the session as nobody needs";
            return false;
        }
    }
    return true;
}

Session run_session(const SessionOptions &options)
{
    Session session;
    const char *display = getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        session.must_fail = getenv("TAVRO_REQUIRE_DISPLAY") != nullptr;
        session.why_not = "no X display: scripts/test runs the end-to-end tests under Xvfb";
        return session;
    }
    if (!hold_display()) {
        session.must_fail = true;
        session.why_not = std::string("cannot connect to the X display ") + display + ": " + SDL_GetError();
        return session;
    }
    session.work = std::make_unique<TempDir>();
    const TempDir &work = *session.work;
    std::string out_dir = work / "out";
    make_dir(out_dir);
    // The program may run as nobody and writes frames, log and record here.
    open_up(work.path, 0755);
    open_up(out_dir, 0777);
    std::string script_path = work / "script";
    write_file(script_path, options.script.text(), 0644);
    std::string record_path = out_dir + "/record";
    std::string log_path = out_dir + "/harness.log";
    std::string status_path = work / "status";

    std::vector<std::string> argv = tavro_argv();
    if (!options.program.empty())
        argv.back() = options.program;
    std::string harness = TAVRO_E2E_HARNESS;
    if (options.as_nobody) {
        // The build tree may sit where nobody cannot reach it.
        std::string bin = work / "bin";
        make_dir(bin);
        copy_file(argv.back(), bin + "/tavro", 0755);
        copy_file(harness, bin + "/harness.so", 0755);
        argv.back() = bin + "/tavro";
        harness = bin + "/harness.so";
    }
    if (options.as_nobody && !reachable_by_nobody(argv, &session.why_not))
        return session;
    std::string preload = TAVRO_E2E_PRELOAD_FIRST;
    preload += preload.empty() ? harness : ":" + harness;
    session.env = session_env({"LD_PRELOAD=" + preload, "TAVRO_SCRIPT=" + script_path,
                               "TAVRO_FRAMES=" + out_dir, "TAVRO_RECORD=" + record_path});

    auto body = [&]() -> int {
        return supervise(argv, session.env, options.start_dir, options.as_nobody, options.on_terminal, log_path,
                         status_path);
    };
    ChildResult result;
    if (options.with_menu) {
        if (!run_with_menu(body, record_path, &result, &session.why_not))
            return session;
    } else {
        result = run_in_child(body);
    }

    std::ifstream status_in(status_path);
    if (!(status_in >> session.status >> session.killed >> session.timed_out)) {
        session.must_fail = true;
        session.why_not = "the session's supervisor failed (exit status " +
                          std::to_string(result.status) + "): " + result.out;
        return session;
    }
    session.ran = true;
    session.out = result.out;
    session.recorded = read_record(record_path, &session.record);
    read_log(log_path, &session);
    return session;
}

std::string Session::frame_path(const std::string &name) const
{
    return *work / ("out/" + name + ".bmp");
}

long Session::flips_during(size_t from) const
{
    if (from >= steps.size())
        return -1;
    long end = from + 1 < steps.size() ? steps[from + 1].flips : done_flips;
    return end < 0 ? -1 : end - steps[from].flips;
}

int Session::find_step(const std::string &text, size_t start) const
{
    for (size_t i = start; i < steps.size(); i++)
        if (steps[i].text == text)
            return static_cast<int>(i);
    return -1;
}

bool session_ran(const Session &session)
{
    if (session.ran)
        return true;
    if (session.must_fail)
        ADD_FAILURE() << session.why_not;
    else
        GTEST_MESSAGE_(session.why_not.c_str(), ::testing::TestPartResult::kSkip);
    return false;
}

bool exited_with(const Session &session, int code)
{
    return WIFEXITED(session.status) && WEXITSTATUS(session.status) == code;
}

void keep_shot(const Session &session, const std::string &frame, const std::string &shot)
{
    const char *dir = getenv("TAVRO_E2E_SHOTS");
    if (dir == nullptr || *dir == '\0')
        return;
    copy_file(session.frame_path(frame), std::string(dir) + "/" + shot + ".bmp", 0644);
}
