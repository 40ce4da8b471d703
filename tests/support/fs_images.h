// File-system images that a test makes and mounts through FUSE, as root
// and without a display: a FAT32 image like an SD card (mkfs.vfat, names
// written with mtools, mounted with fusefat) and an ext2 image without the
// filetype feature (mke2fs -O ^filetype, mounted with fuse2fs), whose
// readdir gives DT_UNKNOWN for every entry.
//
// Without /dev/fuse, or without the right to mount, a test skips. Where
// TAVRO_REQUIRE_FAT_CARD is set (scripts/test), a missing tool or a mount
// that fails otherwise is a failure instead.
#pragma once

#include <string>
#include <vector>

// A FUSE mount; unmounted when the object goes, also when the test fails,
// so that no mount is left behind.
struct FuseMount {
    std::string dir;  // the mount point, as getcwd spells it
    bool mounted = false;
    // When set, the mount point is appended to this file before mounting,
    // for a cleanup step should the test die before it unmounts.
    std::string noted_in;
    FuseMount() = default;
    ~FuseMount();
    FuseMount(const FuseMount &) = delete;
    FuseMount &operator=(const FuseMount &) = delete;
};

// Why an image could not be had here, and whether that is a failure
// rather than a skip.
struct MountTrouble {
    bool must_fail = false;
    std::string why;
};

// Fails the calling test when it must run; true when it is to skip
// instead (GTEST_SKIP() << trouble.why).
bool skip_or_fail(const MountTrouble &trouble);

// --- FAT -----------------------------------------------------------------

// A 64 MiB FAT32 image at path, without a volume label (a label would
// show as a root entry named like it).
bool make_fat_image(const std::string &image, MountTrouble *trouble);
// The same with a volume label, as a PC's formatting tool makes a card
// (mkfs.vfat -n LABEL): fusefat lists it as an empty file in the root.
bool make_labelled_fat_image(const std::string &image, const std::string &label, MountTrouble *trouble);
// A FAT image of `kib` KiB, of the FAT type mkfs.vfat picks for that size
// (FAT12 for 1024): a card that a test fills up in a moment.
bool make_small_fat_image(const std::string &image, int kib, MountTrouble *trouble);

// Written with mtools into the unmounted image, as a camera or an old
// tool writes a card: an upper-case 8.3 name gets its short entry alone,
// any other name a long-name entry too. Paths inside the image start
// with "/", names are UTF-8.
bool fat_image_mkdir(const std::string &image, const std::string &path, MountTrouble *trouble);
bool fat_image_put(const std::string &image, const std::string &path, const std::string &bytes,
                   MountTrouble *trouble);

// The volume label, as a PC's formatting tool writes it: fusefat lists
// it as an empty file in the root.
bool fat_image_label(const std::string &image, const std::string &label, MountTrouble *trouble);

// One name of a folder in the image, read from its directory entries.
struct FatSlot {
    std::string short_name;  // the 8.3 entry, as "README.TXT"
    bool has_long_name;      // long-name entries stand before it
};
// The folder's entries in slot order, deleted ones left out; "." and ".."
// too in a subfolder. path is "/" or "/A/B" in short names; empty when
// the folder cannot be read.
std::vector<FatSlot> fat_image_slots(const std::string &image, const std::string &path);

// Mounts the image at dir (made if missing) with fusefat, writable.
bool mount_fat_image(const std::string &image, const std::string &dir, FuseMount *mount, MountTrouble *trouble);

// --- exFAT on fuseblk ------------------------------------------------------

// A loop device attached to an image; detached when the object goes,
// after the mount on it (declare it first).
struct LoopDevice {
    std::string dev;
    LoopDevice() = default;
    ~LoopDevice();
    LoopDevice(const LoopDevice &) = delete;
    LoopDevice &operator=(const LoopDevice &) = delete;
};
// Makes work/exfat.img (mkfs.exfat), attaches it to a loop device and
// mounts it at work/exfat with mount.exfat-fuse, which mountinfo lists as
// a bare "fuseblk", as many desktops mount an exFAT card. Skips without
// loop devices or the right to attach one.
bool mount_exfat_image(const std::string &work, LoopDevice *loop, FuseMount *mount, MountTrouble *trouble);

// --- ext2 without d_type -------------------------------------------------

// Makes work/typeless.img, ext2 without the filetype feature, and mounts
// it at work/typeless with fuse2fs. The root holds "lost+found".
bool mount_typeless_ext2(const std::string &work, FuseMount *mount, MountTrouble *trouble);
