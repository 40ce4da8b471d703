// Which mount holds a path on this machine, and whether it is a FAT file
// system as the console reads its card. The console mounts the card as
// vfat with shortname=lower, where every file may run, and its kernel
// cannot read exFAT at all.
#pragma once

#include <string>

enum MountKind { MOUNT_OTHER, MOUNT_FAT, MOUNT_EXFAT };

// One line of /proc/self/mountinfo, its escapes decoded (a space, tab,
// newline or backslash in a path is written as \040, \011, \012, \134).
struct MountLine {
    std::string root;         // the folder of the file system mounted there
    std::string mount_point;  // where it is mounted
    std::string fs_type;      // as listed: "vfat", "fuse.fusefat", ...
    std::string source;       // the device or image, or what the driver calls it
};

// The mount that holds a path.
struct PathMount {
    std::string mount_point;
    std::string root;
    std::string fs_type;
    MountKind kind = MOUNT_OTHER;
};

// 1 and the line's fields, or 0 when the line is not a mountinfo line
// (fewer than five fields before the lone "-", or no type and source
// after it).
int read_mount_line(const std::string &line, MountLine *out);

// FAT for the kernel's vfat and msdos and FUSE drivers of them (fusefat);
// exFAT for the kernel's and FUSE's exfat. A bare "fuseblk" names no file
// system: other.
MountKind mount_kind(const std::string &fs_type);

// The mount in mountinfo (the text of /proc/self/mountinfo) that holds
// path, an absolute path without symlinks: the longest mount point that
// is path or a leading run of its components; of mounts on the same
// point, the last listed, which is on top. 1 when found, 0 when none
// holds it (a relative path, an empty table), -1 when a line of the text
// is not a mountinfo line.
int find_mount_in(const std::string &mountinfo, const std::string &path, PathMount *mount);

// The same with this process's /proc/self/mountinfo; -1 also when it
// cannot be read.
int find_mount(const std::string &path, PathMount *mount);
