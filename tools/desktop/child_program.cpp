/*
 * Runs a command as a child and waits for it, keeping a start that failed apart from a program
 * that ran and ended badly. The child sends the errno of a failed exec through a close-on-exec
 * pipe; a successful exec closes it, and the parent reads end of file instead. The parent's signal
 * settings change before the fork and return once the child is reaped, while the child restores
 * them before its exec.
 */
#include "child_program.h"
#include "launch/launch_rules.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Only async-signal-safe calls between fork and exec.
void mark_descriptors_close_on_exec()
{
    if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
        return;
    // Where close_range fails, descriptors are marked one by one; the cap keeps a huge or
    // unlimited limit from making that loop endless.
    long max = sysconf(_SC_OPEN_MAX);
    if (max < 0 || max > 65536)
        max = 65536;
    for (int fd = 3; fd < max; fd++)
        fcntl(fd, F_SETFD, FD_CLOEXEC);
}

struct SavedSignals {
    struct sigaction interrupt, quit;
    sigset_t mask;
};

[[noreturn]] void exec_child(const char *command, const char *name, int error_pipe, const SavedSignals &saved)
{
    // Ignored and blocked signals outlast an exec, so without this the program would start deaf to
    // Ctrl-C.
    sigaction(SIGINT, &saved.interrupt, nullptr);
    sigaction(SIGQUIT, &saved.quit, nullptr);
    sigprocmask(SIG_SETMASK, &saved.mask, nullptr);
    // The error pipe is close-on-exec too: a successful exec closes it.
    mark_descriptors_close_on_exec();
    exec_launcher(command, name);
    int error = errno;
    ssize_t written = write(error_pipe, &error, sizeof error);
    (void)written;
    // Not exit(), which would run the parent's exit handlers in this copy of it.
    _exit(127);
}

}  // namespace

ChildOutcome run_child(const char *command, const char *name)
{
    ChildOutcome outcome{0, 0};
    int error_pipe[2];
    if (pipe2(error_pipe, O_CLOEXEC) != 0) {
        outcome.start_error = errno;
        return outcome;
    }
    // As system(): Ctrl-C and Ctrl-\ reach the child only; SIGCHLD waits
    // for our own waitpid.
    SavedSignals saved;
    struct sigaction ignore;
    memset(&ignore, 0, sizeof ignore);
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &saved.interrupt);
    sigaction(SIGQUIT, &ignore, &saved.quit);
    sigset_t child_signal;
    sigemptyset(&child_signal);
    sigaddset(&child_signal, SIGCHLD);
    sigprocmask(SIG_BLOCK, &child_signal, &saved.mask);

    // Puts text still buffered here ahead of whatever the child prints.
    fflush(stdout);
    fflush(stderr);
    pid_t pid = fork();
    if (pid == 0)
        exec_child(command, name, error_pipe[1], saved);
    // While the parent held this end open, its read below would never see end of file after a
    // successful exec.
    close(error_pipe[1]);
    if (pid < 0) {
        outcome.start_error = errno;
    } else {
        int error = 0;
        ssize_t got;
        while ((got = read(error_pipe[0], &error, sizeof error)) < 0 && errno == EINTR) {
        }
        // End of file gives 0 bytes and leaves start_error 0. After a failed exec the child is
        // still reaped, with exit status 127.
        if (got == static_cast<ssize_t>(sizeof error))
            outcome.start_error = error;
        while (waitpid(pid, &outcome.wait_status, 0) < 0 && errno == EINTR) {
        }
    }
    close(error_pipe[0]);

    sigaction(SIGINT, &saved.interrupt, nullptr);
    sigaction(SIGQUIT, &saved.quit, nullptr);
    sigprocmask(SIG_SETMASK, &saved.mask, nullptr);
    return outcome;
}

bool is_arm_elf(const char *path)
{
    // e_ident, e_type and e_machine: the first 20 bytes of the header.
    unsigned char head[20];
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    ssize_t got = read(fd, head, sizeof head);
    close(fd);
    if (got != static_cast<ssize_t>(sizeof head) || memcmp(head, "\177ELF", 4) != 0)
        return false;
    const unsigned char ELF_CLASS_32 = 1, LITTLE_ENDIAN_DATA = 1, BIG_ENDIAN_DATA = 2;
    const unsigned MACHINE_ARM = 40;
    unsigned machine;
    // The machine number is in the file's own byte order: 40 is stored as 40, 0 when little-endian
    // and 0, 40 when big-endian.
    if (head[5] == LITTLE_ENDIAN_DATA)
        machine = head[18] | head[19] << 8;
    else if (head[5] == BIG_ENDIAN_DATA)
        machine = head[18] << 8 | head[19];
    else
        return false;
    return head[4] == ELF_CLASS_32 && machine == MACHINE_ARM;
}

void report_start_error(const char *command, int error)
{
    fprintf(stderr, "tavro-desktop: cannot start %s: %s%s\n", command, strerror(error),
            is_arm_elf(command) ? " (a program for the console?)" : "");
}

void report_child_end(const char *command, int wait_status)
{
    // An exit with status 0 prints nothing.
    if (WIFEXITED(wait_status) && WEXITSTATUS(wait_status) != 0)
        fprintf(stderr, "tavro-desktop: %s exited with status %d\n", command, WEXITSTATUS(wait_status));
    else if (WIFSIGNALED(wait_status))
        fprintf(stderr, "tavro-desktop: %s was ended by signal %d (%s)\n", command, WTERMSIG(wait_status),
                strsignal(WTERMSIG(wait_status)));
}
