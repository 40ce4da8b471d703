// Linked into the coverage build only (TAVRO_COVERAGE). gcov writes its
// counters when a process exits normally; one that replaces itself with
// exec or leaves by _exit never does, and the device program ends every
// run in an exec (a launch, or the hand-over to the menu). The build
// routes those calls here (-Wl,--wrap=execl,--wrap=_exit), so the counters
// are written first. The programs behave as before.
#include <errno.h>
#include <stdarg.h>
#include <stddef.h>
#include <unistd.h>

extern "C" void __gcov_dump(void);
extern "C" void __gcov_reset(void);
extern "C" void __real__exit(int status) __attribute__((noreturn));

// execl's arguments, the program's name included; tavro passes at most two.
static const int MAX_EXECL_ARGS = 64;

// Set while the counters are written: tests/alloc's malloc counter leaves
// libgcov's mallocs out, as they are not the program's own.
extern "C" {
int tavro_writing_counters = 0;
}

static void write_counters()
{
    tavro_writing_counters = 1;
    __gcov_dump();
    tavro_writing_counters = 0;
}

extern "C" int __wrap_execl(const char *path, const char *arg, ...)
{
    char *argv[MAX_EXECL_ARGS + 1];
    int argc = 0;
    va_list args;
    va_start(args, arg);
    for (const char *a = arg; a != NULL; a = va_arg(args, const char *)) {
        if (argc == MAX_EXECL_ARGS) {
            va_end(args);
            errno = E2BIG;
            return -1;
        }
        argv[argc++] = const_cast<char *>(a);
    }
    va_end(args);
    argv[argc] = NULL;
    write_counters();
    int result = execv(path, argv);
    // The exec failed and the process goes on: count afresh from here,
    // and exit adds the new counts to the ones just written.
    int saved = errno;
    __gcov_reset();
    errno = saved;
    return result;
}

extern "C" void __wrap__exit(int status)
{
    write_counters();
    __real__exit(status);
}
