// The system calls the writer of --fix makes on files and on the start
// folder. tavro-check links io_calls.cpp, the plain calls; the tests link a
// set of their own that fails or kills at a chosen call (swapped at link
// time, as tavro-desktop swaps the console's next_event). Each returns
// what the call returns, with errno set on failure.
#pragma once

#include <cstdint>

#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

int io_openat(int folder, const char *name, int flags, mode_t mode);
ssize_t io_read(int fd, void *bytes, size_t count);
ssize_t io_write(int fd, const void *bytes, size_t count);
int io_fchmod(int fd, mode_t mode);
int io_fsync(int fd);
int io_close(int fd);
int io_renameat(int folder, const char *from, const char *to);
// The same, but only while no entry holds `to` (renameat2 with
// RENAME_NOREPLACE): EEXIST when one does; EINVAL or ENOSYS where the file
// system or the C library cannot make that promise (FUSE, emscripten).
int io_rename_noreplace(int folder, const char *from, const char *to);
int io_unlinkat(int folder, const char *name);
// The folder's own entries flushed (fsync on its descriptor).
int io_fsync_folder(int folder);
// fstatat and fstat.
int io_fstatat(int folder, const char *name, struct stat *st, int flags);
int io_fstat(int fd, struct stat *st);
// Every name the folder holds, "." and ".." among them, in one readdir
// pass of a descriptor of its own (the caller's offset is not moved).
// 0, or -1 with errno.
int io_list_folder(int folder, std::vector<std::string> *names);
// flock on the descriptor.
int io_flock(int fd, int operation);

// Whole files through these calls, written once for every reader and
// writer of tavro-check's own files (write/whole_files.cpp, linked with
// either set): the bytes from fd on to its end or to `most`, short reads
// continued, EINTR retried. 0, or errno.
int read_all(int fd, std::string *bytes, size_t most = SIZE_MAX);
// All of bytes written at fd: short writes continued, EINTR retried. 0,
// or errno (EIO for a write that takes nothing, which would be retried
// for ever).
int write_all(int fd, const std::string &bytes);
