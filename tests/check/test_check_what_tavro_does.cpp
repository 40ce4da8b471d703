// What tavro-check says tavro does, seen in the real browser on the same
// card: a folder it cannot enter, one it can enter but not read, and
// start files that are not regular files.
#include "check_run.h"

#include "child.h"
#include "fixture_trees.h"
#include "session.h"
#include "session_checks.h"

#include <algorithm>
#include <csignal>
#include <dirent.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A folder named base, base0, base1, ..., the first that tavro does not
// list first: the arrow must have somewhere to go back to.
std::string folder_not_first(const std::string &dir, const std::string &base)
{
    for (int i = -1; i < 100; i++) {
        std::string name = i < 0 ? base : base + std::to_string(i);
        make_dir(dir + "/" + name);
        if (index_of(expected_listing(dir), name) > 0)
            return name;
        rmdir((dir + "/" + name).c_str());
    }
    throw std::runtime_error("every name for " + base + " comes first in " + dir);
}

bool has(const std::vector<std::string> &lines, const std::string &line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// --- a browser that blocks -------------------------------------------------

std::string proc_text(pid_t pid, const char *what)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + what);
    std::string text;
    std::getline(in, text, '\0');
    return text;
}

std::vector<pid_t> children_of(pid_t parent)
{
    std::vector<pid_t> children;
    DIR *proc = opendir("/proc");
    while (const dirent *e = proc == nullptr ? nullptr : readdir(proc)) {
        pid_t pid = static_cast<pid_t>(atoi(e->d_name));
        // pid (comm) state ppid ...: comm may hold spaces and parentheses.
        std::string stat = proc_text(pid, "stat");
        size_t close = stat.rfind(')');
        if (pid > 0 && close != std::string::npos && atoi(stat.c_str() + close + 4) == parent)
            children.push_back(pid);
    }
    if (proc != nullptr)
        closedir(proc);
    return children;
}

// Whether pid is tavro asleep in the kernel at wait_channel. A kernel
// that does not tell wait channels (wchan reads "0" or nothing) leaves
// only "tavro, asleep": the session's own checks then show that it never
// drew nor polled.
bool blocked_at(pid_t pid, const std::string &wait_channel)
{
    std::string stat = proc_text(pid, "stat");
    size_t open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close + 2 >= stat.size())
        return false;
    if (stat.substr(open + 1, close - open - 1) != "tavro" || stat[close + 2] != 'S')
        return false;
    std::string wchan = proc_text(pid, "wchan");
    return wchan == wait_channel || wchan.empty() || wchan == "0";
}

const long long BLOCKED_FOR_MS = 1000;
const long long WATCH_LIMIT_MS = 30000;
const int WATCH_STEP_MS = 50;

// A process of the test's own that watches the session from outside:
// once a process started under the test has waited in the kernel at
// `wait_channel` for a second, it kills that process and exits 0; it
// exits 1 when none does within 30 s.
pid_t start_watcher(const std::string &wait_channel)
{
    pid_t test = getpid();
    pid_t watcher = fork();
    if (watcher != 0)
        return watcher;
    pid_t seen = -1;
    long long seen_for = 0;
    for (long long waited = 0; waited < WATCH_LIMIT_MS; waited += WATCH_STEP_MS) {
        usleep(WATCH_STEP_MS * 1000);
        pid_t blocked = -1;
        std::vector<pid_t> todo = children_of(test);
        while (!todo.empty() && blocked < 0) {
            pid_t pid = todo.back();
            todo.pop_back();
            if (pid != getpid() && blocked_at(pid, wait_channel))
                blocked = pid;
            for (pid_t child : children_of(pid))
                todo.push_back(child);
        }
        seen_for = blocked >= 0 && blocked == seen ? seen_for + WATCH_STEP_MS : 0;
        seen = blocked;
        if (seen >= 0 && seen_for >= BLOCKED_FOR_MS) {
            kill(seen, SIGKILL);
            _exit(0);
        }
    }
    _exit(1);
}

// The watcher's exit code; one still watching once the session is over
// never saw the block, and is ended.
int end_watcher(pid_t watcher)
{
    int status = 0;
    for (int i = 0; i < 100 && waitpid(watcher, &status, WNOHANG) == 0; i++)
        usleep(20000);
    if (waitpid(watcher, &status, WNOHANG) == 0) {
        kill(watcher, SIGKILL);
        waitpid(watcher, &status, 0);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(WhatTavroDoes, AtAFolderItCannotEnterItStaysReadsItsFolderAgainAndPrintsNothing)
{
    if (!can_drop_privileges())
        GTEST_SKIP() << "cannot switch to uid 65534 here";
    TempDir card;
    chmod(card.path.c_str(), 0755);
    copy_font(card.path);
    add_rules(card.path, "txt /bin/cat\n");
    write_file(card / "a.txt", "");
    std::string locked = folder_not_first(card.path, "locked");
    write_file(card / locked + "/inside.txt", "");
    chmod((card / locked).c_str(), 0);

    CheckRun check = run_check({card.path}, true);
    EXPECT_EQ(check.warnings,
              std::vector<std::string>{"warning: " + locked +
                                       "/: cannot be entered: not allowed for your user on this PC (Permission denied); tavro stays where it is, reads "
                                       "that folder again, puts the arrow on the first entry and prints nothing"})
        << check.out;

    int at = index_of(expected_listing(card.path), locked);
    SessionOptions options;
    options.start_dir = card.path;
    options.as_nobody = true;
    move_down_to(options.script, at).frame("before");
    options.script.tap(GP2X_BUTTON_R).frame("after").press(GP2X_BUTTON_START);
    Session s = run_session(options);
    if (!session_ran(s))
        return;

    EXPECT_EQ(s.out, "");
    EXPECT_TRUE(s.errors.empty()) << s.errors.front();
    ASSERT_NO_FATAL_FAILURE(expect_menu_ran(s, "Start did not hand over"));
    Frame before(s.frame_path("before")), after(s.frame_path("after"));
    EXPECT_TRUE(shows_screen(before, screen_at(card.path, at)));
    EXPECT_TRUE(shows_screen(after, screen_at(card.path, 0)));
    // The whole screen is drawn again, not only the arrow moved.
    int press = s.find_step(press_line(GP2X_BUTTON_R), static_cast<size_t>(s.find_step("frame before")));
    ASSERT_GE(press, 0);
    EXPECT_GT(s.flips_during(static_cast<size_t>(press)), 1);
}

TEST(WhatTavroDoes, InAFolderItCannotReadItSaysSoKeepsTheOldListingAndStandsThere)
{
    if (!can_drop_privileges())
        GTEST_SKIP() << "cannot switch to uid 65534 here";
    TempDir card;
    chmod(card.path.c_str(), 0755);
    copy_font(card.path);
    std::string viewer = real_path(card.path) + "/viewer";
    add_program(viewer);
    add_rules(card.path, "txt " + viewer + "\n");
    write_file(card / "a.txt", "");
    std::string secret = folder_not_first(card.path, "secret");
    write_file(card / secret + "/hidden.txt", "");
    chmod((card / secret).c_str(), 0311);

    CheckRun check = run_check({card.path}, true);
    EXPECT_EQ(check.warnings,
              std::vector<std::string>{"warning: " + secret +
                                       "/: cannot be read: not allowed for your user on this PC (Permission denied); tavro prints \"Error reading working "
                                       "directory.\", keeps the previous folder's listing on the screen with the "
                                       "arrow on its first entry, and stands in this one: a file picked there is "
                                       "started here"})
        << check.out;
    std::string exec = said_of(check, "a.txt");
    EXPECT_EQ(exec, "Exec: " + viewer + " a.txt");

    std::vector<ReadEntry> listing = expected_listing(card.path);
    SessionOptions options;
    options.start_dir = card.path;
    options.as_nobody = true;
    move_down_to(options.script, index_of(listing, secret)).tap(GP2X_BUTTON_R).frame("after");
    move_down_to(options.script, index_of(listing, "a.txt")).press(GP2X_BUTTON_R);
    Session s = run_session(options);
    if (!session_ran(s))
        return;

    EXPECT_EQ(s.out, "Error reading working directory.\n" + exec + "\n");
    EXPECT_TRUE(s.errors.empty()) << s.errors.front();
    Frame after(s.frame_path("after"));
    EXPECT_TRUE(shows_screen(after, screen_at(card.path, 0)));
    ASSERT_TRUE(s.recorded) << "a.txt was not started";
    EXPECT_EQ(s.record.argv, (std::vector<std::string>{viewer, "a.txt"}));
    EXPECT_EQ(s.record.cwd, real_path(card / secret));
}

// A FIFO as a start file: tavro opens it to read and waits for a writer
// that never comes, before it has drawn anything.
struct FifoCase {
    const char *name;
    const char *warning;
};

TEST(WhatTavroDoes, AFifoAsAStartFileBlocksItBeforeItDrawsAnything)
{
    const FifoCase cases[] = {
        {"Vera.ttf", "warning: Vera.ttf: a FIFO, not a regular file; tavro blocks at start, waiting to read it, "
                     "and never draws a screen"},
        {"tavro.conf", "warning: tavro.conf: a FIFO, not a regular file; tavro blocks at start, waiting to read it, "
                       "and never draws a screen"},
    };
    for (const FifoCase &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir card;
        copy_font(card.path);
        add_rules(card.path, "run *\n");
        add_program(card / "demo.run");
        unlink((card / c.name).c_str());
        ASSERT_EQ(mkfifo((card / c.name).c_str(), 0644), 0);

        CheckRun check = run_check({card.path});
        EXPECT_TRUE(has(check.warnings, c.warning)) << check.out;

        SessionOptions options;
        options.start_dir = card.path;
        options.with_menu = false;
        options.script.frame("start").press(GP2X_BUTTON_START);
        pid_t watcher = start_watcher("wait_for_partner");
        Session s = run_session(options);
        int watched = end_watcher(watcher);
        if (!session_ran(s))
            return;

        EXPECT_EQ(watched, 0) << "tavro was never seen waiting on the FIFO; status " << s.status;
        EXPECT_TRUE(WIFSIGNALED(s.status) && WTERMSIG(s.status) == SIGKILL) << "status " << s.status;
        // The harness logs from the first flip or poll on: there was none.
        EXPECT_TRUE(s.steps.empty() && !s.script_done) << s.steps.size() << " steps played";
        EXPECT_EQ(s.out, "");
        EXPECT_FALSE(s.recorded);
    }
}

TEST(WhatTavroDoes, AFolderNamedTavroConfReadsAsEmptySoNoFileStarts)
{
    TempDir card;
    copy_font(card.path);
    make_dir(card / "tavro.conf");
    add_program(card / "demo.run");

    CheckRun check = run_check({card.path});
    EXPECT_EQ(check.warnings, std::vector<std::string>{"warning: tavro.conf: a folder, not a regular file; tavro "
                                                       "reads it as an empty file; no file can start"})
        << check.out;
    EXPECT_EQ(check.rules, std::vector<std::string>{});
    EXPECT_EQ(said_of(check, "demo.run"), "no rule");

    SessionOptions options;
    options.start_dir = card.path;
    // It ends killed: on a pipe, unflushed output would never show.
    options.on_terminal = true;
    move_down_to(options.script, index_of(expected_listing(card.path), "demo.run")).frame("before");
    options.script.tap(GP2X_BUTTON_R).pause(300).frame("after");
    Session s = run_session(options);
    if (!session_ran(s))
        return;

    EXPECT_EQ(s.out, "");
    EXPECT_TRUE(s.killed) << "not running at the end, status " << s.status;
    EXPECT_FALSE(s.recorded) << "something was started: " << s.record.argv.at(0);
    EXPECT_TRUE(s.errors.empty()) << s.errors.front();
    Frame before(s.frame_path("before")), after(s.frame_path("after"));
    EXPECT_TRUE(same_pixels(before, after)) << "before: " << describe(before) << "\nafter: " << describe(after);
}

TEST(WhatTavroDoes, AFolderNamedVeraTtfFailsToLoadAndTavroGoesToTheMenu)
{
    TempDir card;
    make_dir(card / "Vera.ttf");
    add_rules(card.path, "run *\n");
    add_program(card / "demo.run");

    CheckRun check = run_check({card.path});
    EXPECT_EQ(check.warnings, std::vector<std::string>{"warning: Vera.ttf: a folder, not a regular file; SDL_ttf "
                                                       "cannot load it; tavro goes straight back to the menu"})
        << check.out;

    SessionOptions options;
    options.start_dir = card.path;
    options.script.frame("start").press(GP2X_BUTTON_R);
    Session s = run_session(options);
    if (!session_ran(s))
        return;

    EXPECT_EQ(s.out.rfind("Could not load 'Vera.ttf'.", 0), 0u) << s.out;
    ASSERT_NO_FATAL_FAILURE(expect_menu_ran(s, "tavro did not go back to the menu"));
    EXPECT_TRUE(s.steps.empty()) << "it drew a screen first";
}
