// The writer's system calls as they are: tavro-check's set.
#include "write/io_calls.h"

#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

int io_openat(int folder, const char *name, int flags, mode_t mode)
{
    return openat(folder, name, flags, mode);
}

ssize_t io_read(int fd, void *bytes, size_t count)
{
    return read(fd, bytes, count);
}

ssize_t io_write(int fd, const void *bytes, size_t count)
{
    return write(fd, bytes, count);
}

int io_fchmod(int fd, mode_t mode)
{
    return fchmod(fd, mode);
}

int io_fsync(int fd)
{
    return fsync(fd);
}

int io_close(int fd)
{
    return close(fd);
}

int io_renameat(int folder, const char *from, const char *to)
{
    return renameat(folder, from, folder, to);
}

int io_rename_noreplace(int folder, const char *from, const char *to)
{
#if defined(RENAME_NOREPLACE) && !defined(__EMSCRIPTEN__)
    return renameat2(folder, from, folder, to, RENAME_NOREPLACE);
#else
    (void)folder;
    (void)from;
    (void)to;
    errno = ENOSYS;
    return -1;
#endif
}

int io_unlinkat(int folder, const char *name)
{
    return unlinkat(folder, name, 0);
}

int io_fsync_folder(int folder)
{
    return fsync(folder);
}
