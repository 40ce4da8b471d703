#include "private_start.h"

#include "app/browser_texts.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Written whole, or false with why.
static bool write_rules(const PrivateStart &private_start, const std::string &bytes, std::string *why)
{
    std::string path = private_start.dir + "/" + private_start.rules_name;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    size_t done = 0;
    while (fd >= 0 && done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        done += static_cast<size_t>(n);
    }
    bool whole = fd >= 0 && done == bytes.size();
    int error = errno;
    if (fd >= 0 && close(fd) != 0 && whole) {
        whole = false;
        error = errno;
    }
    if (whole)
        return true;
    *why = "cannot write " + path + ": " + strerror(error);
    return false;
}

bool enter_private_start(const std::string &rules_name, const std::string &rules_bytes, PrivateStart *private_start,
                         std::string *why)
{
    char start[PATH_MAX];
    if (getcwd(start, sizeof start) == nullptr) {
        *why = std::string("cannot name START: ") + strerror(errno);
        return false;
    }
    const char *tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/tavro-check-XXXXXX";
    if (mkdtemp(&pattern[0]) == nullptr) {
        *why = "cannot make a folder like " + pattern + ": " + strerror(errno);
        return false;
    }
    private_start->dir = pattern;
    private_start->rules_name = rules_name;
    private_start->start = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Vera.ttf as START has it: a link to it where START holds that name
    // in any form, so that a missing font stays missing.
    struct stat st;
    std::string font = std::string(start) + "/" + FONT_FILE;
    bool linked = true;
    if (lstat(FONT_FILE, &st) == 0 || errno != ENOENT)
        linked = symlink(font.c_str(), (pattern + "/" + FONT_FILE).c_str()) == 0;
    if (private_start->start < 0 || !linked) {
        *why = "cannot set up " + pattern + ": " + strerror(errno);
    } else if (write_rules(*private_start, rules_bytes, why)) {
        if (chdir(pattern.c_str()) == 0)
            return true;
        *why = "cannot enter " + pattern + ": " + strerror(errno);
    }
    leave_private_start(private_start);
    return false;
}

bool rewrite_private_rules(const PrivateStart &private_start, const std::string &rules_bytes, std::string *why)
{
    return write_rules(private_start, rules_bytes, why);
}

void leave_private_start(PrivateStart *private_start)
{
    if (private_start->start >= 0) {
        if (fchdir(private_start->start) != 0)
            perror("tavro-check: cannot go back to START");
        close(private_start->start);
        private_start->start = -1;
    }
    if (private_start->dir.empty())
        return;
    for (const std::string &name : {private_start->rules_name, std::string(FONT_FILE)})
        unlink((private_start->dir + "/" + name).c_str());
    rmdir(private_start->dir.c_str());
    private_start->dir.clear();
}
