#include "start/start.h"

#include "write/io_calls.h"
#include "app/browser_texts.h"
#include "start_file_kind.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The file may have been swapped since it was looked at: it is opened
// without waiting, so that a FIFO cannot block the check, and kept only
// if it is still a regular file. -1 with a reason.
static int open_regular(const std::string &name, std::string *why)
{
    int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *why = plain_error(errno);
        return -1;
    }
    struct stat st;
    std::string not_read;
    if (fstat(fd, &st) != 0)
        not_read = plain_error(errno);
    else if (!S_ISREG(st.st_mode))
        not_read = "not a regular file";
    if (not_read.empty())
        return fd;
    *why = not_read;
    close(fd);
    return -1;
}

bool read_regular_file(const std::string &name, std::string *text, std::string *why, size_t most)
{
    int fd = open_regular(name, why);
    if (fd < 0)
        return false;
    int error = read_all(fd, text, most);
    close(fd);
    if (error != 0)
        *why = plain_error(error);
    return error == 0;
}

bool start_file_is_regular(const CheckPlaces &places, const std::string &name, StartFile file,
                           Findings *findings)
{
    StartFileKind kind = start_file_kind(name.c_str(), file);
    if (kind.readable)
        return true;
    std::string fact = std::string(file == START_FONT ? "start.font_" : "start.rules_") +
                       (kind.missing ? "missing" : kind.may_block ? "blocks" : "not_file");
    warn(findings, name + ": " + start_file_words(kind), start_file_facts(places, name, fact));
    return false;
}
