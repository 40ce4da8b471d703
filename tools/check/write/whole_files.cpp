/*
 * Moves a whole run of bytes through a descriptor although one call may take only part of it,
 * retrying when a signal interrupts; 0 means done, anything else is the errno.
 */
#include "write/io_calls.h"

#include <algorithm>
#include <cerrno>

int read_all(int fd, std::string *bytes, size_t most)
{
    bytes->clear();
    char block[65536];
    while (bytes->size() < most) {
        // Never asks past most: with most 100000, a full first block leaves 34464 to ask for.
        ssize_t n = io_read(fd, block, std::min(sizeof block, most - bytes->size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            break;
        bytes->append(block, static_cast<size_t>(n));
    }
    return 0;
}

int write_all(int fd, const std::string &bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = io_write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return EIO;
        done += static_cast<size_t>(n);
    }
    return 0;
}
