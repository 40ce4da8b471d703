// The writer's system calls with faults at chosen calls, linked into
// fix_writer_probe in place of tools/check/write/io_calls.cpp.
//
// TAVRO_FIX_FAULT="STEP N ACTION[,STEP N ACTION...]" acts at the Nth call
// (from 1) of STEP: open, read, write, fchmod, fsync, close, rename,
// rename_noreplace, unlink, fsync_folder, fstatat, fstat, list (the
// folder's names read) or flock. ACTION is
//   a number: the call fails with that errno and is not made;
//   kill: SIGKILL before the call; kill_after: SIGKILL once it is made;
//   stop: SIGSTOP before the call, so that a test can run something else
//         while this run is at that point, and then let it go on;
//   short: a write of half the bytes asked;
//   change: a byte appended to the file named by TAVRO_FIX_CHANGE (made
//           if missing), then the call, as if another program wrote that
//           file meanwhile;
//   remove: the file named by TAVRO_FIX_CHANGE removed, then the call, as
//           if another program removed it meanwhile.
// TAVRO_FIX_TRACE=FILE appends a line per call to FILE: "STEP N", and the
// name for an open, an fstatat or an unlink, the new name for a rename.
#include "write/io_calls.h"

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

enum Step {
    OPEN,
    READ,
    WRITE,
    FCHMOD,
    FSYNC,
    CLOSE,
    RENAME,
    NO_REPLACE,
    UNLINK,
    FSYNC_FOLDER,
    FSTATAT,
    FSTAT,
    LIST,
    FLOCK,
    STEPS
};
const char *const STEP_NAMES[STEPS] = {"open",   "read",         "write",   "fchmod", "fsync", "close", "rename",
                                       "rename_noreplace", "unlink", "fsync_folder", "fstatat", "fstat", "list",
                                       "flock"};

struct Fault {
    int step;
    long call;
    std::string action;
};

int step_named(const std::string &name)
{
    for (int s = 0; s < STEPS; s++)
        if (name == STEP_NAMES[s])
            return s;
    fprintf(stderr, "fix_io_faulty: no step \"%s\"\n", name.c_str());
    _exit(125);
}

const std::vector<Fault> &faults()
{
    static std::vector<Fault> all;
    static bool read = false;
    if (read)
        return all;
    read = true;
    const char *setting = getenv("TAVRO_FIX_FAULT");
    std::istringstream items(setting == nullptr ? "" : setting);
    std::string item;
    while (std::getline(items, item, ',')) {
        std::istringstream fields(item);
        std::string step, action;
        long call = 0;
        if (!(fields >> step >> call >> action)) {
            fprintf(stderr, "fix_io_faulty: cannot read \"%s\"\n", item.c_str());
            _exit(125);
        }
        all.push_back({step_named(step), call, action});
    }
    return all;
}

long calls[STEPS];

void trace(int step, long call, const char *name)
{
    const char *path = getenv("TAVRO_FIX_TRACE");
    if (path == nullptr)
        return;
    int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    dprintf(fd, "%s %ld%s%s\n", STEP_NAMES[step], call, name == nullptr ? "" : " ", name == nullptr ? "" : name);
    close(fd);
}

void change_file()
{
    const char *path = getenv("TAVRO_FIX_CHANGE");
    int fd = path == nullptr ? -1 : open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 || write(fd, "#", 1) != 1) {
        fprintf(stderr, "fix_io_faulty: cannot change \"%s\"\n", path == nullptr ? "" : path);
        _exit(125);
    }
    close(fd);
}

void remove_file()
{
    const char *path = getenv("TAVRO_FIX_CHANGE");
    if (path == nullptr || unlink(path) != 0) {
        fprintf(stderr, "fix_io_faulty: cannot remove \"%s\"\n", path == nullptr ? "" : path);
        _exit(125);
    }
}

enum Plan { MAKE, FAIL, HALF, KILL_AFTER };

// What to do at this call of step; errno is set for FAIL.
Plan plan(int step, const char *name = nullptr)
{
    long call = ++calls[step];
    trace(step, call, name);
    for (const Fault &f : faults()) {
        if (f.step != step || f.call != call)
            continue;
        if (f.action == "kill")
            raise(SIGKILL);
        if (f.action == "stop") {
            raise(SIGSTOP);
            return MAKE;
        }
        if (f.action == "kill_after")
            return KILL_AFTER;
        if (f.action == "short")
            return HALF;
        if (f.action == "change") {
            change_file();
            return MAKE;
        }
        if (f.action == "remove") {
            remove_file();
            return MAKE;
        }
        errno = atoi(f.action.c_str());
        return FAIL;
    }
    return MAKE;
}

// The call made, or failed as planned; killed after it when asked.
template <typename Result, typename Call>
Result at(Plan p, Call call)
{
    if (p == FAIL)
        return -1;
    Result result = call();
    if (p == KILL_AFTER)
        raise(SIGKILL);
    return result;
}

}  // namespace

int io_openat(int folder, const char *name, int flags, mode_t mode)
{
    return at<int>(plan(OPEN, name), [&] { return openat(folder, name, flags, mode); });
}

ssize_t io_read(int fd, void *bytes, size_t count)
{
    return at<ssize_t>(plan(READ), [&] { return read(fd, bytes, count); });
}

ssize_t io_write(int fd, const void *bytes, size_t count)
{
    Plan p = plan(WRITE);
    if (p == HALF && count > 1)
        count /= 2;
    return at<ssize_t>(p, [&] { return write(fd, bytes, count); });
}

int io_fchmod(int fd, mode_t mode)
{
    return at<int>(plan(FCHMOD), [&] { return fchmod(fd, mode); });
}

int io_fsync(int fd)
{
    return at<int>(plan(FSYNC), [&] { return fsync(fd); });
}

int io_close(int fd)
{
    // A failed close still releases the descriptor, as Linux does.
    Plan p = plan(CLOSE);
    if (p == FAIL) {
        int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    return at<int>(p, [&] { return close(fd); });
}

int io_renameat(int folder, const char *from, const char *to)
{
    return at<int>(plan(RENAME, to), [&] { return renameat(folder, from, folder, to); });
}

int io_rename_noreplace(int folder, const char *from, const char *to)
{
    return at<int>(plan(NO_REPLACE, to), [&] { return renameat2(folder, from, folder, to, RENAME_NOREPLACE); });
}

int io_unlinkat(int folder, const char *name)
{
    return at<int>(plan(UNLINK, name), [&] { return unlinkat(folder, name, 0); });
}

int io_fsync_folder(int folder)
{
    return at<int>(plan(FSYNC_FOLDER), [&] { return fsync(folder); });
}

int io_fstatat(int folder, const char *name, struct stat *st, int flags)
{
    return at<int>(plan(FSTATAT, name), [&] { return fstatat(folder, name, st, flags); });
}

int io_fstat(int fd, struct stat *st)
{
    return at<int>(plan(FSTAT), [&] { return fstat(fd, st); });
}

int io_list_folder(int folder, std::vector<std::string> *names)
{
    return at<int>(plan(LIST), [&] {
        names->clear();
        int fd = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        DIR *dir = fd < 0 ? nullptr : fdopendir(fd);
        if (dir == nullptr) {
            if (fd >= 0)
                close(fd);
            return -1;
        }
        while (const dirent *entry = readdir(dir))
            names->push_back(entry->d_name);
        closedir(dir);
        return 0;
    });
}

int io_flock(int fd, int operation)
{
    return at<int>(plan(FLOCK), [&] { return flock(fd, operation); });
}
