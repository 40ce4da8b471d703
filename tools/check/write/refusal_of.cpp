#include "write/write_steps.h"

#include "start_file_kind.h"
#include "write/io_calls.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>

std::string refusal_of(const struct stat &st)
{
    // The rename would put a file in the link's place and leave the file
    // it points to as it was.
    if (S_ISLNK(st.st_mode))
        return "it is a symbolic link; fix the file it points to instead";
    // The rename would give the new bytes to this name alone.
    if (S_ISREG(st.st_mode) && st.st_nlink > 1)
        return "it has " + std::to_string(st.st_nlink) +
               " names (hard links), and only this one would get the new bytes";
    // No write bit for anyone: chmod a-w, or on a card the FAT read-only
    // attribute as the kernel's vfat shows it. The rename would drop it,
    // and with it what the owner meant.
    if (S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0)
        return "it is read-only; make it writable (chmod u+w, or clear its read-only attribute) and run --fix again";
    if (S_ISREG(st.st_mode))
        return "";
    if (const KindWords *kind = kind_words(st.st_mode))
        return std::string("it is ") + kind->one + ", not a regular file";
    return "it is not a regular file";
}

std::string replace_refusal(int folder, const std::string &name)
{
    struct stat st;
    if (io_fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? "it is missing" : plain_error(errno);
    return refusal_of(st);
}
