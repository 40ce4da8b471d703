// What a launch does in tavro-desktop: the launcher runs as a child, as
// system() runs it, and the browser comes back where it was; a launch
// that fails says why on stderr; --dry-run and --replace. Real keys on a
// private Xvfb.
#include "fixture_trees.h"
#include "record.h"
#include "window_program.h"

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const int EXIT_LIMIT_MS = 10000;
const int FILE_LIMIT_MS = 10000;
// How long an event gets to act, where the test checks that it did not.
const int SETTLE_MS = 500;

void sleep_ms(int ms)
{
    timespec ts{ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&ts, nullptr);
}

bool exists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Waits for a file that a launched program writes.
::testing::AssertionResult wait_for_file(const std::string &path)
{
    for (int waited = 0; waited < FILE_LIMIT_MS; waited += 20) {
        if (exists(path))
            return ::testing::AssertionSuccess();
        sleep_ms(20);
    }
    return ::testing::AssertionFailure() << path << " did not appear in " << FILE_LIMIT_MS << " ms";
}

// Waits until the program's stderr holds this many lines.
::testing::AssertionResult wait_for_err_lines(WindowProgram &p, size_t lines)
{
    for (int waited = 0; waited < FILE_LIMIT_MS; waited += 20) {
        std::string err = p.err();
        if (static_cast<size_t>(std::count(err.begin(), err.end(), '\n')) >= lines)
            return ::testing::AssertionSuccess();
        sleep_ms(20);
    }
    return ::testing::AssertionFailure() << "stderr has not " << lines << " lines: " << p.err();
}

std::string last_line(const std::string &text)
{
    size_t end = text.empty() ? 0 : text.size() - 1;
    size_t start = text.rfind('\n', end == 0 ? 0 : end - 1);
    return text.substr(start == std::string::npos ? 0 : start + 1);
}

// Moves the arrow from one entry to another with real keys; the listing
// is short enough that it never scrolls.
::testing::AssertionResult move_arrow(WindowProgram &p, int from, int to)
{
    if (from == to)
        return ::testing::AssertionSuccess();
    return p.keys(std::vector<std::string>(static_cast<size_t>(std::abs(to - from)), to > from ? "Down" : "Up"));
}

// Starts tavro-desktop with argv in tree and puts the arrow on entry
// `index` of its first screen.
::testing::AssertionResult start_on_entry(WindowProgram &p, const std::vector<std::string> &argv,
                                          const std::string &tree, int index)
{
    if (!p.start(argv, tree))
        return ::testing::AssertionFailure() << "tavro-desktop did not start";
    ::testing::AssertionResult shown = p.wait_for_window();
    if (shown)
        shown = p.wait_for_screen(screen_at(tree, 0));
    if (shown)
        shown = move_arrow(p, 0, index);
    return shown;
}

// A file that starts as an ELF header: 32-bit little-endian, relocatable
// (so that no binfmt handler takes it and exec fails on any PC), for
// the given machine.
void write_elf_header(const std::string &path, unsigned machine)
{
    std::string head(52, '\0');
    head.replace(0, 4, "\177ELF");
    head[4] = 1;  // 32-bit
    head[5] = 1;  // little-endian
    head[6] = 1;  // version
    head[16] = 1; // ET_REL
    head[18] = static_cast<char>(machine & 0xFF);
    head[19] = static_cast<char>(machine >> 8);
    write_file(path, head, 0755);
}

const unsigned MACHINE_ARM = 40;
const unsigned MACHINE_386 = 3;

// A start folder whose launchers are the recorder and sh scripts. What
// they write goes to out, named by $OUT, so that the folder that the
// browser shows stays as it was listed.
struct LaunchTree {
    TempDir tree, out;
    explicit LaunchTree(const std::string &rules)
    {
        add_font(tree.path);
        add_rules(tree.path, rules);
        setenv("OUT", out.path.c_str(), 1);
    }
    ~LaunchTree() { unsetenv("OUT"); }
};

}  // namespace

TEST(DesktopLaunch, TheLauncherRunsAsAChildAndTheBrowserGoesOnWhereItWas)
{
    if (!desktop_tests_can_run())
        return;
    LaunchTree t("rec " + recorder_path() + "\nprobe /bin/sh\n");
    write_file(t.tree / "game.rec", "");
    // Descriptors 3 to 9, where tavro-desktop's own files sit (the font,
    // the X connection), must be closed in the child; sh keeps its script
    // above 9.
    write_file(t.tree / "fds.probe",
               "for fd in 3 4 5 6 7 8 9; do\n"
               "  if { true >&$fd; } 2>/dev/null; then echo $fd; fi\n"
               "done > \"$OUT/open-fds\"\n");
    std::string record = t.out / "record";
    setenv("TAVRO_RECORD", record.c_str(), 1);
    std::vector<ReadEntry> listing = expected_listing(t.tree.path);
    int game = index_of(listing, "game.rec"), fds = index_of(listing, "fds.probe");
    ASSERT_GE(game, 0);
    ASSERT_GE(fds, 0);

    WindowProgram p;
    ASSERT_TRUE(start_on_entry(p, {TAVRO_DESKTOP_BINARY}, t.tree.path, game));
    ASSERT_TRUE(p.keys({"Return"}));
    ASSERT_TRUE(wait_for_file(record));
    EXPECT_TRUE(p.wait_for_screen(screen_at(t.tree.path, game))) << "the window after the child";
    Record r;
    ASSERT_TRUE(read_record(record, &r));
    EXPECT_EQ(r.argv, (std::vector<std::string>{recorder_path(), "game.rec"}));
    EXPECT_EQ(r.cwd, real_path(t.tree.path));
    std::string value;
    EXPECT_TRUE(r.has_env("TAVRO_RECORD", &value) && value == record) << "the environment is passed on";

    ASSERT_TRUE(move_arrow(p, game, fds));
    ASSERT_TRUE(p.keys({"Return"}));
    ASSERT_TRUE(wait_for_file(t.out / "open-fds"));
    EXPECT_TRUE(p.wait_for_screen(screen_at(t.tree.path, fds)));
    sleep_ms(SETTLE_MS);  // sh may still be writing
    EXPECT_EQ(read_file(t.out / "open-fds"), "") << "descriptors left open in the child";

    EXPECT_TRUE(p.running());
    ASSERT_TRUE(p.keys({"Escape"}));
    ASSERT_TRUE(p.wait_exit(EXIT_LIMIT_MS));
    EXPECT_TRUE(exited_with(p.status, 0)) << "status " << p.status;
    EXPECT_EQ(p.out(), "Exec: " + recorder_path() + " game.rec\nExec: /bin/sh fds.probe\n");
    EXPECT_EQ(p.err(), "") << "a child that exits with 0 gets no line";
    unsetenv("TAVRO_RECORD");
}

// A child that waits for the test: the presses made meanwhile, and the
// button held when it started, must act on nothing afterwards.
TEST(DesktopLaunch, PressesDuringTheChildAndButtonsHeldAtItsStartAreDropped)
{
    if (!desktop_tests_can_run())
        return;
    LaunchTree t("sh /bin/sh\n");
    // In a folder of its own the script is the only entry after "." and
    // "..": index 2.
    std::string in = t.tree / "in";
    make_dir(in);
    write_file(in + "/wait.sh",
               "echo run >> \"$OUT/runs\"\ntouch \"$OUT/started\"\n"
               "while [ ! -e \"$OUT/go\" ]; do sleep 0.02; done\n");
    int in_index = index_of(expected_listing(t.tree.path), "in");
    ASSERT_GE(in_index, 0);

    WindowProgram p;
    ASSERT_TRUE(start_on_entry(p, {TAVRO_DESKTOP_BINARY}, t.tree.path, in_index));
    ASSERT_TRUE(p.keys({"Return"}));
    ASSERT_TRUE(p.wait_for_screen(screen_at(in, 0)));
    // Down held: one step on its press, one more on Enter's, which then
    // starts wait.sh. Both are let go while it runs.
    ASSERT_TRUE(p.xdotool({"keydown", "Down"}));
    ASSERT_TRUE(p.xdotool({"keydown", "Return"}));
    ASSERT_TRUE(wait_for_file(t.out / "started"));
    ASSERT_TRUE(p.xdotool({"keyup", "Down"}));
    ASSERT_TRUE(p.xdotool({"keyup", "Return"}));
    // Each would act afterwards if it were kept: move, start wait.sh
    // again (Enter, Space), enter ".." (Backspace), quit (Escape).
    ASSERT_TRUE(p.keys({"Down", "Down", "Return", "space", "BackSpace", "Escape"}));
    sleep_ms(SETTLE_MS);
    write_file(t.out / "go", "");

    // Every event now runs a step; a flag still set would act on it.
    sleep_ms(SETTLE_MS);
    ASSERT_TRUE(p.xdotool({"mousemove", "--window", std::to_string(p.window), "100", "100"}));
    ASSERT_TRUE(p.xdotool({"mousemove", "--window", std::to_string(p.window), "120", "110"}));
    sleep_ms(SETTLE_MS);
    Frame frame(p.grab("after-child"));
    EXPECT_TRUE(shows_screen(frame, screen_at(in, 2))) << "the arrow moved after the child";
    EXPECT_EQ(read_file(t.out / "runs"), "run\n") << "the script ran again by itself";
    EXPECT_TRUE(p.running());
}

TEST(DesktopLaunch, CtrlCDuringAChildEndsOnlyTheChild)
{
    if (!desktop_tests_can_run())
        return;
    LaunchTree t("sh /bin/sh\n");
    write_file(t.tree / "wait.sh", "echo $$ > \"$OUT/pid\"\nwhile true; do sleep 0.02; done\n");
    int wait = index_of(expected_listing(t.tree.path), "wait.sh");
    ASSERT_GE(wait, 0);

    WindowProgram p;
    ASSERT_TRUE(start_on_entry(p, {TAVRO_DESKTOP_BINARY}, t.tree.path, wait));
    ASSERT_TRUE(p.keys({"Return"}));
    ASSERT_TRUE(wait_for_file(t.out / "pid"));
    sleep_ms(100);  // the pid written, the line ended
    pid_t child = atoi(read_file(t.out / "pid").c_str());
    ASSERT_GT(child, 0);
    // As the terminal sends Ctrl-C: to both.
    ASSERT_TRUE(p.signal(SIGINT));
    kill(child, SIGINT);
    ASSERT_TRUE(wait_for_err_lines(p, 1));
    EXPECT_EQ(p.err(), "tavro-desktop: /bin/sh was ended by signal 2 (Interrupt)\n");
    EXPECT_TRUE(p.wait_for_screen(screen_at(t.tree.path, wait)));
    EXPECT_TRUE(p.running()) << "Ctrl-C ended tavro-desktop, status " << p.status;
    // Once the child is gone, Ctrl-C acts as Start again.
    ASSERT_TRUE(p.signal(SIGINT));
    ASSERT_TRUE(p.wait_exit(EXIT_LIMIT_MS));
    EXPECT_TRUE(exited_with(p.status, 0)) << "status " << p.status;
}

TEST(DesktopLaunch, ALaunchThatFailsGivesOneLineOnStderrAndTheBrowserGoesOn)
{
    if (!desktop_tests_can_run())
        return;
    LaunchTree t("gpe *\nrun *\nmiss /nonexistent/launcher\nsh /bin/sh\n");
    write_elf_header(t.tree / "game.gpe", MACHINE_ARM);
    write_elf_header(t.tree / "pc.gpe", MACHINE_386);
    write_file(t.tree / "notes.run", "not a program\n", 0644);
    write_file(t.tree / "x.miss", "");
    write_file(t.tree / "three.sh", "exit 3\n");
    write_file(t.tree / "term.sh", "kill -TERM $$\n");
    const struct {
        const char *file;
        std::string line;
    } cases[] = {
        {"game.gpe", "tavro-desktop: cannot start ./game.gpe: Exec format error (a program for the console?)"},
        {"pc.gpe", "tavro-desktop: cannot start ./pc.gpe: Exec format error"},
        {"notes.run", "tavro-desktop: cannot start ./notes.run: Permission denied"},
        {"x.miss", "tavro-desktop: cannot start /nonexistent/launcher: No such file or directory"},
        {"three.sh", "tavro-desktop: /bin/sh exited with status 3"},
        {"term.sh", "tavro-desktop: /bin/sh was ended by signal 15 (Terminated)"},
    };
    std::vector<ReadEntry> listing = expected_listing(t.tree.path);

    WindowProgram p;
    ASSERT_TRUE(p.start({TAVRO_DESKTOP_BINARY}, t.tree.path));
    ASSERT_TRUE(p.wait_for_window());
    ASSERT_TRUE(p.wait_for_screen(screen_at(t.tree.path, 0)));
    int at = 0;
    size_t lines = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        int index = index_of(listing, c.file);
        ASSERT_GE(index, 0);
        ASSERT_TRUE(move_arrow(p, at, index));
        at = index;
        ASSERT_TRUE(p.keys({"Return"}));
        ASSERT_TRUE(wait_for_err_lines(p, ++lines));
        EXPECT_EQ(last_line(p.err()), c.line + "\n");
        EXPECT_TRUE(p.wait_for_screen(screen_at(t.tree.path, index))) << "the browser goes on";
    }
    std::string err = p.err();
    EXPECT_EQ(static_cast<size_t>(std::count(err.begin(), err.end(), '\n')), lines) << err;
    EXPECT_TRUE(p.running());
}

TEST(DesktopLaunch, DryRunPrintsTheExecLineAndStartsNothing)
{
    if (!desktop_tests_can_run())
        return;
    LaunchTree t("rec " + recorder_path() + "\n");
    write_file(t.tree / "game.rec", "");
    std::string record = t.out / "record";
    setenv("TAVRO_RECORD", record.c_str(), 1);
    int game = index_of(expected_listing(t.tree.path), "game.rec");
    ASSERT_GE(game, 0);

    WindowProgram p;
    ASSERT_TRUE(start_on_entry(p, {TAVRO_DESKTOP_BINARY, "--dry-run"}, t.tree.path, game));
    ASSERT_TRUE(p.keys({"Return"}));
    ASSERT_TRUE(wait_for_err_lines(p, 1));
    EXPECT_EQ(p.err(), "tavro-desktop: not started (--dry-run)\n");
    EXPECT_EQ(p.out(), "Exec: " + recorder_path() + " game.rec\n");
    // The browser goes on as after a failed exec: Down still moves.
    ASSERT_TRUE(p.keys({"Up"}));
    EXPECT_TRUE(p.wait_for_screen(screen_at(t.tree.path, game - 1)));
    EXPECT_FALSE(exists(record)) << "the launcher ran";
    unsetenv("TAVRO_RECORD");
}

// A tavro.conf saved as UTF-16 reads as rules of nonsense, one of which
// takes every name with an empty launcher: on the console nothing starts,
// and tavro-desktop says why instead of failing to start "".
TEST(DesktopLaunch, AnEmptyLauncherSaysNothingStarts)
{
    if (!desktop_tests_can_run())
        return;
    TempDir tree;
    add_font(tree.path);
    // "gpe *", CRLF, as Notepad saves it in UTF-16.
    write_file(tree / "tavro.conf", std::string("\xff\xfeg\0p\0e\0 \0*\0\r\0\n\0", 16));
    write_file(tree / "game.gpe", "");
    int game = index_of(expected_listing(tree.path), "game.gpe");
    ASSERT_GE(game, 0);
    for (const char *mode : {"--dry-run", "--replace"}) {
        WindowProgram p;
        ASSERT_TRUE(start_on_entry(p, {TAVRO_DESKTOP_BINARY, mode}, tree.path, game));
        ASSERT_TRUE(p.keys({"Return"}));
        const std::string said = "tavro-desktop: nothing starts: the rule's launcher is empty, as from a "
                                 "tavro.conf that is not plain text (tavro-check says what is wrong with it)\n";
        for (int waited = 0; waited < FILE_LIMIT_MS && p.err().find(said) == std::string::npos; waited += 20)
            sleep_ms(20);
        EXPECT_NE(p.err().find(said), std::string::npos) << mode << ": " << p.err();
        EXPECT_EQ(p.out(), "Exec:  game.gpe\n") << mode;
        EXPECT_TRUE(p.running()) << mode << ": the browser goes on";
    }
}

TEST(DesktopLaunch, ReplaceGivesTheConsolesExec)
{
    if (!desktop_tests_can_run())
        return;
    LaunchTree t("txt /bin/cat\n");
    write_file(t.tree / "notes.txt", "hello\n");
    int notes = index_of(expected_listing(t.tree.path), "notes.txt");
    ASSERT_GE(notes, 0);
    WindowProgram p;
    ASSERT_TRUE(start_on_entry(p, {TAVRO_DESKTOP_BINARY, "--replace"}, t.tree.path, notes));
    ASSERT_TRUE(p.keys({"Return"}));

    ASSERT_TRUE(p.wait_exit(EXIT_LIMIT_MS)) << "still running " << EXIT_LIMIT_MS << " ms after Enter";
    EXPECT_TRUE(exited_with(p.status, 0)) << "status " << p.status;
    EXPECT_EQ(p.out(), "Exec: /bin/cat notes.txt\nhello\n");
}

// A name on the card may hold escape sequences: on a terminal the Exec
// line shows them escaped, as tavro-check shows names, so they can
// neither retitle the terminal, clear it nor write a line over another;
// a pipe or a file gets the bytes as they are.
TEST(DesktopLaunch, NamesReachATerminalEscaped)
{
    if (!desktop_tests_can_run())
        return;
    const std::string name = "a\x1b]0;PWNED\x07\x1b[2J\rExec: fake.run";
    const std::string escaped = "a\\x1b]0;PWNED\\x07\\x1b[2J\\x0dExec: fake.run";
    struct Case {
        bool terminal;
        std::string out;
    } cases[] = {
        {true, "Exec: ./" + escaped + " " + escaped + "\n"},
        {false, "Exec: ./" + name + " " + name + "\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.terminal ? "on a terminal" : "into a file");
        LaunchTree t("run *\n");
        write_file(t.tree / name, "", 0755);
        int file = index_of(expected_listing(t.tree.path), name);
        ASSERT_GE(file, 0);
        WindowProgram p;
        p.stdout_terminal = c.terminal;
        ASSERT_TRUE(start_on_entry(p, {TAVRO_DESKTOP_BINARY, "--dry-run"}, t.tree.path, file));
        ASSERT_TRUE(p.keys({"Return"}));
        ASSERT_TRUE(wait_for_err_lines(p, 1));
        // The copier of the terminal may be a moment behind stderr.
        for (int waited = 0; waited < FILE_LIMIT_MS && p.out().find('\n') == std::string::npos; waited += 20)
            sleep_ms(20);
        EXPECT_EQ(p.out(), c.out);
    }
}
