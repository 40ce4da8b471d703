/*
 * Points stdout at a pipe, where printed text waits until end_capture restores stdout and reads it
 * back.
 */
#include "check.h"

#include <cerrno>
#include <cstdio>
#include <unistd.h>

bool begin_capture(StdoutCapture *capture)
{
    // Text still buffered from before would otherwise land in the capture.
    fflush(stdout);
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    int saved = dup(STDOUT_FILENO);
    if (saved < 0 || dup2(fds[1], STDOUT_FILENO) < 0) {
        int error = errno;
        if (saved >= 0)
            close(saved);
        close(fds[0]);
        close(fds[1]);
        errno = error;
        return false;
    }
    // Leaves stdout as this process's one write end, so that end_capture's dup2 closes it and its
    // read loop meets end of file.
    close(fds[1]);
    capture->saved = saved;
    capture->read_end = fds[0];
    return true;
}

std::string end_capture(StdoutCapture *capture)
{
    // Leaves errno as the captured code set it.
    int error = errno;
    fflush(stdout);
    dup2(capture->saved, STDOUT_FILENO);
    close(capture->saved);
    std::string printed;
    char buf[512];
    ssize_t n;
    while ((n = read(capture->read_end, buf, sizeof buf)) > 0)
        printed.append(buf, static_cast<size_t>(n));
    close(capture->read_end);
    errno = error;
    return printed;
}
