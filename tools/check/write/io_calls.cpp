// The writer's system calls as they are: tavro-check's set.
#include "write/io_calls.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

int io_openat(int folder, const char *name, int flags, mode_t mode)
{
    // The system looks at mode only when flags ask for a file to be created.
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
    // Both names are looked up in the same folder. An existing file at `to` is replaced, so
    // callers that must not overwrite try io_rename_noreplace first.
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
    // move_to takes this errno as its cue to list the folder and then use the plain rename.
    errno = ENOSYS;
    return -1;
#endif
}

int io_unlinkat(int folder, const char *name)
{
    // With no flags this removes files and symlinks, not directories.
    return unlinkat(folder, name, 0);
}

int io_fsync_folder(int folder)
{
    return fsync(folder);
}

int io_fstatat(int folder, const char *name, struct stat *st, int flags)
{
    return fstatat(folder, name, st, flags);
}

int io_fstat(int fd, struct stat *st)
{
    return fstat(fd, st);
}

int io_list_folder(int folder, std::vector<std::string> *names)
{
    names->clear();
    // Opening "." afresh gives a separate read offset, which dup would share with the caller's
    // descriptor.
    int fd = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *dir = fd < 0 ? nullptr : fdopendir(fd);
    if (dir == nullptr) {
        // Saved because close may overwrite the errno that the caller is to see.
        int error = errno;
        if (fd >= 0)
            close(fd);
        errno = error;
        return -1;
    }
    for (;;) {
        // readdir returns null both at the end and on failure; only an errno cleared beforehand
        // tells them apart.
        errno = 0;
        const dirent *entry = readdir(dir);
        if (entry == nullptr)
            break;
        // Copied at once, since the next readdir may reuse the entry's memory.
        names->push_back(entry->d_name);
    }
    // closedir also closes fd and may change errno. After a failed read, names still holds the
    // entries read so far.
    int error = errno;
    closedir(dir);
    errno = error;
    return error == 0 ? 0 : -1;
}

int io_flock(int fd, int operation)
{
#ifdef __EMSCRIPTEN__
    // The page's file system is its own, in memory, and the page runs one
    // check at a time: no other run can be at work on it.
    (void)fd;
    (void)operation;
    return 0;
#else
    return flock(fd, operation);
#endif
}
