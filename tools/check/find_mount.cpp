#include "card_mount.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

// Far beyond any real table (a line is at most a few pages), so that a
// runaway file cannot take all memory.
static const size_t MOUNTINFO_LIMIT = 64u << 20;

// The whole file, read in pieces to its end: its lines have no length
// limit. False when it cannot be opened or read, or is past the limit.
static bool read_mountinfo(std::string *text)
{
    int fd = open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char piece[16384];
    bool ok = true;
    for (;;) {
        ssize_t n = read(fd, piece, sizeof piece);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        if (text->size() + static_cast<size_t>(n) > MOUNTINFO_LIMIT) {
            ok = false;
            break;
        }
        text->append(piece, static_cast<size_t>(n));
    }
    close(fd);
    return ok;
}

int find_mount(const std::string &path, PathMount *mount)
{
    std::string text;
    if (!read_mountinfo(&text))
        return -1;
    return find_mount_in(text, path, mount);
}
