#include "write/write_steps.h"

#include "start_file_kind.h"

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
    if (S_ISREG(st.st_mode))
        return "";
    if (const KindWords *kind = kind_words(st.st_mode))
        return std::string("it is ") + kind->one + ", not a regular file";
    return "it is not a regular file";
}

std::string replace_refusal(int folder, const std::string &name)
{
    struct stat st;
    if (fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? "it is missing" : strerror(errno);
    return refusal_of(st);
}
