// An SD card for the end-to-end tests: a FAT32 image (fs_images.h)
// holding the card folder that the install target makes. FAT lists entries in the order they were made,
// keeps no modes or times (every file is rwx, chmod fails with ENOSYS),
// and in a subdirectory "." and ".." come first, as on the console; the
// root, as fusefat shows it, has neither.
#pragma once

#include "fs_images.h"

#include <string>
#include <vector>

// Where the card image lives: work/card.img. A test makes it with
// make_fat_image and may write into it with mtools before mounting it.
std::string card_image(const std::string &work);

// Mounts work/card.img at work/card, noting the mount point for the
// cleanup test (unmount-cards) should this process die before the
// FuseMount unmounts it. False, with the reason, where that cannot be done.
bool mount_fat_card(const std::string &work, FuseMount *card, MountTrouble *trouble);

// The install output of the build under test (cmake --install) in prefix.
// False, with cmake's output, when it failed.
bool install_card_folder(const std::string &prefix, std::string *why);

// The file's bytes only: no mode, no time.
void put_bytes(const std::string &path, const std::string &content);

// Copies the regular files of from into to, in name order (byte order),
// and returns their names in that order: the order they have on the card.
std::vector<std::string> copy_folder_bytes(const std::string &from, const std::string &to);

