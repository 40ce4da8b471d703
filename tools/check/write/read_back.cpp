#include "write/write_steps.h"

#include "write/io_calls.h"

#include <cerrno>
#include <fcntl.h>

static int failure(StepFailure *failed, const std::string &doing, int error)
{
    *failed = StepFailure();
    failed->doing = doing;
    failed->error = error;
    return -1;
}

int read_back(int folder, const std::string &name, std::string *bytes, StepFailure *failed, struct stat *file)
{
    const std::string reading = "read " + name;
    // Neither a symbolic link nor a FIFO put there meanwhile is followed or
    // waited on.
    int fd = io_openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);
    if (fd < 0 && (errno == ENOENT || errno == ELOOP))
        return 0;
    if (fd < 0)
        return failure(failed, reading, errno);
    struct stat st;
    int error = 0;
    bool regular = false;
    if (io_fstat(fd, &st) != 0)
        error = errno;
    else if ((regular = S_ISREG(st.st_mode)))
        error = read_all(fd, bytes);
    // Once the reading has failed, a failing close adds nothing to say.
    if (io_close(fd) != 0 && error == 0)
        return failure(failed, "close " + name, errno);
    if (error != 0)
        return failure(failed, reading, error);
    if (file != nullptr)
        *file = st;
    return regular ? 1 : 0;
}
