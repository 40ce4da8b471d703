#include "card/card.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool path_within(const std::string &path, const std::string &folder, std::string *inside)
{
    std::string rest;
    if (folder == "/" && !path.empty() && path[0] == '/')
        rest = path == "/" ? "" : path;
    else if (path.compare(0, folder.size(), folder) == 0 && (path.size() == folder.size() || path[folder.size()] == '/'))
        rest = path.substr(folder.size());
    else
        return false;
    if (inside != nullptr)
        *inside = rest;
    return true;
}

int find_mount_in(const std::string &mountinfo, const std::string &path, PathMount *mount)
{
    if (path.empty() || path[0] != '/')
        return 0;
    bool found = false;
    size_t best = 0;
    for (size_t start = 0; start < mountinfo.size();) {
        size_t end = mountinfo.find('\n', start);
        if (end == std::string::npos)
            end = mountinfo.size();
        MountLine line;
        if (!read_mount_line(mountinfo.substr(start, end - start), &line))
            return -1;
        start = end + 1;
        // Equal length is the same point: a later line is mounted on top.
        if (!path_within(path, line.mount_point) || (found && line.mount_point.size() < best))
            continue;
        found = true;
        best = line.mount_point.size();
        mount->mount_point = line.mount_point;
        mount->root = line.root;
        mount->fs_type = line.fs_type;
        mount->kind = mount_kind(line.fs_type);
        mount->source = line.source;
    }
    return found ? 1 : 0;
}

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

// A FUSE driver of a block device ("fuseblk", as mount.exfat-fuse and
// ntfs-3g mount it) names no file system: the volume's boot sector does.
// Only a block device is opened, for reading, and only its first bytes
// are read; where it cannot be, the kind stays unknown.
static MountKind volume_kind(const std::string &source)
{
    int fd = open(source.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return MOUNT_OTHER;
    struct stat st;
    char boot[11];
    bool read_it = fstat(fd, &st) == 0 && S_ISBLK(st.st_mode) && pread(fd, boot, sizeof boot, 0) == sizeof boot;
    close(fd);
    return read_it && memcmp(boot + 3, "EXFAT   ", 8) == 0 ? MOUNT_EXFAT : MOUNT_OTHER;
}

int find_mount(const std::string &path, PathMount *mount)
{
    std::string text;
    if (!read_mountinfo(&text))
        return -1;
    int found = find_mount_in(text, path, mount);
    if (found == 1 && mount->fs_type == "fuseblk")
        mount->kind = volume_kind(mount->source);
    return found;
}
