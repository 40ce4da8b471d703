#include "start/capture_stdout.h"

#include <cerrno>
#include <cstdio>
#include <unistd.h>

// A temporary file, not a pipe: however much the caught code prints, it
// never waits for a reader.
bool begin_capture(StdoutCapture *capture)
{
    fflush(stdout);
    FILE *file = tmpfile();
    if (file == nullptr)
        return false;
    int saved = dup(STDOUT_FILENO);
    if (saved < 0 || dup2(fileno(file), STDOUT_FILENO) < 0) {
        int error = errno;
        if (saved >= 0)
            close(saved);
        fclose(file);
        errno = error;
        return false;
    }
    capture->saved = saved;
    capture->file = file;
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
    rewind(capture->file);
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, capture->file)) > 0)
        printed.append(buf, n);
    fclose(capture->file);
    errno = error;
    return printed;
}
