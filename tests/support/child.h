// Running a piece of a test, or a whole program, in a child process with
// its standard output captured through a pipe.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct ChildResult {
    int status;       // raw waitpid status
    std::string out;  // everything written to stdout
    bool exited() const;
    int exit_code() const;  // -1 when the child did not exit normally
};

// Runs body in a forked child; its return value becomes the exit code.
// With as_nobody the child first drops to uid/gid 65534, so permission
// checks apply even when the tests run as root.
ChildResult run_in_child(const std::function<int()> &body, bool as_nobody = false);

// Replaces the process with argv[0] (no PATH search); returns only when
// the exec failed.
void exec_argv(const std::vector<std::string> &argv);

// For a child's body: enters cwd, adds the VAR=value settings to the
// environment and becomes argv[0] (no PATH search). Returns only when
// that failed: 122 when cwd cannot be entered, 123 when the exec failed.
int exec_in(const std::vector<std::string> &argv, const std::string &cwd,
            const std::vector<std::string> &extra_env);

// Starts argv[0] (no PATH search) in cwd with extra VAR=value settings
// added to the environment.
ChildResult run_program(const std::vector<std::string> &argv, const std::string &cwd,
                        const std::vector<std::string> &extra_env = {}, bool as_nobody = false);

// The command that starts the tavro binary under test: its path, behind
// the target's emulator in a cross build. Append nothing: tavro reads no
// arguments.
std::vector<std::string> tavro_argv();

// The path of an executable named name in a PATH directory, then in
// /usr/sbin, /sbin, /usr/bin and /bin (a plain user's PATH may lack the
// sbin ones, where tools such as mkfs.vfat live); "" when there is none.
std::string find_program(const std::string &name);

// Whether uid 65534 can be switched to here; tests that need it skip if not.
bool can_drop_privileges();

// A pseudo-terminal for a child's stdout, in raw mode so that its bytes
// pass unchanged, and so that a line the child prints shows at once
// instead of waiting in a pipe's buffer. The master side stays with the
// parent and does not block.
struct Terminal {
    int master = -1;
    int slave = -1;
};
bool open_terminal(Terminal *t);
// In the forked child: the slave becomes stdout; both sides are closed.
bool terminal_as_stdout(Terminal *t);
// What the child wrote so far, without waiting for more.
std::string read_terminal(const Terminal &t);
