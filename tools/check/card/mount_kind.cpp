#include "card/card.h"

namespace {
struct KnownType {
    const char *fs_type;
    MountKind kind;
};
}  // namespace

// The kernel's drivers by name; a FUSE driver as "fuse." or "fuseblk."
// and the name it gives itself. "fuseblk" alone says nothing of what is
// on the device.
static const KnownType KNOWN_TYPES[] = {
    {"vfat", MOUNT_FAT},
    {"msdos", MOUNT_FAT},
    {"fuse.fusefat", MOUNT_FAT},
    {"fuseblk.fusefat", MOUNT_FAT},
    {"fuse.vfat", MOUNT_FAT},
    {"fuseblk.vfat", MOUNT_FAT},
    {"fuse.msdos", MOUNT_FAT},
    {"fuseblk.msdos", MOUNT_FAT},
    {"exfat", MOUNT_EXFAT},
    {"fuse.exfat", MOUNT_EXFAT},
    {"fuseblk.exfat", MOUNT_EXFAT},
};

MountKind mount_kind(const std::string &fs_type)
{
    for (const KnownType &known : KNOWN_TYPES)
        if (fs_type == known.fs_type)
            return known.kind;
    return MOUNT_OTHER;
}
