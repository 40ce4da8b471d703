#include "card_mount.h"

// mount_point is path itself or a leading run of its whole components:
// /mnt/sd holds /mnt/sd/x, not /mnt/sdcard.
static bool holds(const std::string &mount_point, const std::string &path)
{
    if (mount_point == "/")
        return true;
    return path.compare(0, mount_point.size(), mount_point) == 0 &&
           (path.size() == mount_point.size() || path[mount_point.size()] == '/');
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
        if (!holds(line.mount_point, path) || (found && line.mount_point.size() < best))
            continue;
        found = true;
        best = line.mount_point.size();
        mount->mount_point = line.mount_point;
        mount->root = line.root;
        mount->fs_type = line.fs_type;
        mount->kind = mount_kind(line.fs_type);
    }
    return found ? 1 : 0;
}
