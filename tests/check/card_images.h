// Small file system images for the checker's tests, mounted through FUSE:
// a FAT card whose files mtools writes as PCs and cameras do, and an ext2
// without the filetype feature, whose entries come with no d_type.
#pragma once

#include <string>
#include <vector>

struct MountedImage {
    std::string dir;      // the mount point
    std::string problem;  // why it could not be had; empty when mounted
    bool must_fail = false;  // with TAVRO_REQUIRE_FAT_CARD set, not a skip
    MountedImage() = default;
    ~MountedImage();
    MountedImage(const MountedImage &) = delete;
    MountedImage &operator=(const MountedImage &) = delete;
};

// A FAT image in work with these files (card path -> bytes; folders made
// on the way with mmd), written by mcopy, mounted with fusefat.
void mount_fat_with_mtools(const std::string &work,
                           const std::vector<std::pair<std::string, std::string>> &files, MountedImage *image);
// An ext2 image without d_type holding a copy of tree, mounted with
// fuse2fs, read-only.
void mount_typeless(const std::string &work, const std::string &tree, MountedImage *image);
