// An SD card for the end-to-end tests: a FAT32 image made with mkfs.vfat
// and mounted through FUSE with fusefat, holding the card folder that the
// install target makes. FAT lists entries in the order they were made,
// keeps no modes or times (every file is rwx, chmod fails with ENOSYS),
// and in a subdirectory "." and ".." come first, as on the console; the
// root, as fusefat shows it, has neither.
#pragma once

#include <string>
#include <vector>

// The mounted card; unmounted when the object goes, also when the test
// fails, so no FUSE mount is left behind.
struct FatCard {
    std::string dir;  // the mount point: the card's root
    bool mounted = false;
    FatCard() = default;
    ~FatCard();
    FatCard(const FatCard &) = delete;
    FatCard &operator=(const FatCard &) = delete;
};

// Why a card could not be had here, and whether that is a failure rather
// than a skip: without /dev/fuse, or without the right to mount, it is a
// skip; missing tools or a mount failed otherwise are failures where
// TAVRO_REQUIRE_FAT_CARD is set (scripts/test).
struct CardTrouble {
    bool must_fail = false;
    std::string why;
};

// Makes a 64 MiB FAT32 image without a volume label (a label would show
// as a root entry named like it) in work and mounts it at work/card.
// False, with the reason, where that cannot be done.
bool mount_fat_card(const std::string &work, FatCard *card, CardTrouble *trouble);

// The install output of the build under test (cmake --install) in prefix.
// False, with cmake's output, when it failed.
bool install_card_folder(const std::string &prefix, std::string *why);

// The file's bytes only: no mode, no time.
void put_bytes(const std::string &path, const std::string &content);

// Copies the regular files of from into to, in name order (byte order),
// and returns their names in that order: the order they have on the card.
std::vector<std::string> copy_folder_bytes(const std::string &from, const std::string &to);

// Fails the calling test when it must run; true when it is to skip
// instead (GTEST_SKIP() << trouble.why).
bool skip_or_fail(const CardTrouble &trouble);
