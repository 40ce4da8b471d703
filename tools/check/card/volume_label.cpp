#include "card/card.h"

#include <fcntl.h>
#include <sys/stat.h>

bool lists_label_as_file(const PathMount &mount, const std::string &folder)
{
    return mount.fs_type == "fuse.fusefat" && folder == mount.mount_point && whole_card(mount);
}

// A label is at most eleven characters, in capitals as FAT keeps it, and
// no dot: written as a short entry, though not a file's.
static bool label_like(const std::string &name)
{
    if (name.empty() || name.size() > 11 || name.find('.') != std::string::npos)
        return false;
    for (char c : name)
        if ((c >= 'a' && c <= 'z') || static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

bool label_entry(int dirfd, const std::string &name)
{
    struct stat st;
    return label_like(name) && fstatat(dirfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
           st.st_size == 0;
}
