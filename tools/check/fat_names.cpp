#include "check.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

// Besides letters and digits, what an 8.3 short name may hold.
static const char *const SHORT_NAME_MARKS = "!#$%&'()-@^_`{}~";

static bool short_name_part(const std::string &part, size_t longest)
{
    if (part.empty() || part.size() > longest)
        return false;
    for (unsigned char c : part)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || (c != '\0' && strchr(SHORT_NAME_MARKS, c))))
            return false;
    return true;
}

// The console mounts the card with shortname=lower: a name stored as an
// 8.3 short entry alone, as cameras and old tools write them, reads in
// lower case there, while a PC (shortname=mixed) shows it in capitals.
std::string console_name(const std::string &name)
{
    size_t dot = name.find('.');
    bool fits = dot == std::string::npos
                    ? short_name_part(name, 8)
                    : short_name_part(name.substr(0, dot), 8) && short_name_part(name.substr(dot + 1), 3);
    if (!fits)
        return name;
    std::string lower = name;
    for (char &c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

static bool same_but_case(const std::string &a, const char *b)
{
    if (a.size() != strlen(b))
        return false;
    for (size_t i = 0; i < a.size(); i++) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// The entry of the folder at fd spelt like part but for case; the exact
// spelling first.
static bool find_part(int fd, const std::string &part, std::string *spelt)
{
    struct stat st;
    if (fstatat(fd, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        *spelt = part;
        return true;
    }
    int copy = dup(fd);
    DIR *dir = copy < 0 ? nullptr : fdopendir(copy);
    if (dir == nullptr) {
        if (copy >= 0)
            close(copy);
        return false;
    }
    // A dup shares the offset, which an earlier read may have left at the end.
    rewinddir(dir);
    bool found = false;
    while (const dirent *e = readdir(dir)) {
        if (same_but_case(part, e->d_name)) {
            *spelt = e->d_name;
            found = true;
            break;
        }
    }
    closedir(dir);
    return found;
}

int stat_case_blind(int dirfd, const std::string &path, struct stat *st, std::string *found)
{
    int fd = dup(dirfd);
    if (fd < 0)
        return errno;
    found->clear();
    size_t start = 0;
    for (;;) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        start = slash == std::string::npos ? path.size() : slash + 1;
        if (part.empty() && slash != std::string::npos)
            continue;
        std::string spelt;
        if (part.empty() || !find_part(fd, part, &spelt)) {
            close(fd);
            return ENOENT;
        }
        *found += (found->empty() ? "" : "/") + spelt;
        if (slash == std::string::npos) {
            int error = fstatat(fd, spelt.c_str(), st, 0) == 0 ? 0 : errno;
            close(fd);
            return error;
        }
        int next = openat(fd, spelt.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
        int error = errno;
        close(fd);
        if (next < 0)
            return error;
        fd = next;
    }
}
