#include "write/write_steps.h"
#include "write/io_calls.h"

#include <cerrno>
#include <fcntl.h>

// Modes the file system does not keep (FAT: every file is rwx; fusefat
// answers ENOSYS) are no fault.
static bool mode_not_kept(int error)
{
    return error == ENOSYS || error == EPERM || error == EOPNOTSUPP;
}

static int flush(int fd)
{
    int flushed;
    do
        flushed = io_fsync(fd);
    while (flushed != 0 && errno == EINTR);
    return flushed == 0 ? 0 : errno;
}

// What failed on the open file, or "" (error 0) when nothing did.
static std::string fill(int fd, const std::string &bytes, mode_t mode, int *error, bool *writing)
{
    *writing = false;
    if (io_fchmod(fd, mode) != 0 && !mode_not_kept(errno)) {
        *error = errno;
        return "set the mode of";
    }
    if ((*error = write_all(fd, bytes)) != 0) {
        *writing = true;
        return "write";
    }
    if ((*error = flush(fd)) != 0)
        return "flush";
    return "";
}

int write_new_file(int folder, const std::string &name, const std::string &bytes, mode_t mode,
                   StepFailure *failed)
{
    mode &= 07777;
    int fd = io_openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0 && errno == EEXIST)
        return 0;
    if (fd < 0) {
        *failed = StepFailure();
        failed->doing = "create " + name;
        failed->error = errno;
        return -1;
    }
    int error = 0;
    bool writing = false;
    std::string doing = fill(fd, bytes, mode, &error, &writing);
    // Once a step has failed, a failing close adds nothing to say.
    if (io_close(fd) != 0 && error == 0) {
        error = errno;
        doing = "close";
    }
    if (error == 0)
        return 1;
    *failed = StepFailure();
    failed->doing = doing + " " + name;
    failed->error = error;
    failed->writing = writing;
    failed->file = name;
    failed->removal_error = remove_unfinished(folder, name);
    return -1;
}

int remove_unfinished(int folder, const std::string &name)
{
    return io_unlinkat(folder, name.c_str()) == 0 || errno == ENOENT ? 0 : errno;
}
