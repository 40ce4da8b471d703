#include "check.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

bool start_file_is_regular(const char *name, const char *consequence, std::vector<std::string> *warnings)
{
    struct stat st;
    if (stat(name, &st) != 0) {
        if (errno == ENOENT)
            warnings->push_back(name + std::string(": missing") + consequence);
        else
            warnings->push_back(name + std::string(": cannot be looked at (") + strerror(errno) + ")" + consequence);
        return false;
    }
    // Never opened otherwise: a FIFO would block the check, as it would
    // block tavro.
    if (!S_ISREG(st.st_mode)) {
        warnings->push_back(name + std::string(": not a regular file") + consequence);
        return false;
    }
    return true;
}
