/*
 * Points descriptor 1 at a temporary file while a callback runs, then restores it and reads the
 * file back. Calls must not nest, since they share that one file and the inner call would empty
 * it.
 */
#include "caught_stdout.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

static void give_up(const char *what)
{
    perror(what);
    abort();
}

std::string with_stdout_caught(const std::function<void()> &body)
{
    // One file for the whole process, emptied each time: the fuzzer calls
    // this for every input.
    static int capture = [] {
        FILE *f = tmpfile();
        if (f == nullptr)
            give_up("tmpfile");
        return fileno(f);
    }();
    // Text buffered earlier would otherwise land in the capture.
    fflush(stdout);
    int saved = dup(STDOUT_FILENO);
    if (saved < 0 || ftruncate(capture, 0) != 0 || lseek(capture, 0, SEEK_SET) != 0 ||
        dup2(capture, STDOUT_FILENO) < 0)
        give_up("catching stdout");
    body();
    // Has to come before stdout is restored, or body's buffered output would miss the file.
    fflush(stdout);
    if (dup2(saved, STDOUT_FILENO) < 0)
        give_up("giving stdout back");
    close(saved);
    off_t size = lseek(capture, 0, SEEK_END);
    if (size < 0)
        give_up("measuring the caught stdout");
    std::string out(static_cast<size_t>(size), '\0');
    if (size > 0 && pread(capture, out.data(), out.size(), 0) != size)
        give_up("reading the caught stdout");
    return out;
}
