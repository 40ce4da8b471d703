#include "desktop_card.h"

#include "card/card.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <set>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

bool fail(std::string *why, const std::string &what)
{
    *why = what + ": " + strerror(errno);
    return false;
}

bool write_text(const char *path, const std::string &text)
{
    int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    return close(fd) == 0 && written;
}

// A mount namespace of this process's own: as root that alone, else in a
// user namespace of its own too, where this user and group are themselves.
bool enter_namespace(std::string *why)
{
    uid_t uid = geteuid();
    gid_t gid = getegid();
    if (unshare(uid == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return fail(why, "no private mount namespace");
    if (uid != 0 && (!write_text("/proc/self/setgroups", "deny") ||
                     !write_text("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
                     !write_text("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1")))
        return fail(why, "no user namespace");
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return fail(why, "cannot make the mounts private");
    return true;
}

struct Kept {
    std::string name;
    int fd;
    mode_t mode;
};

// What /mnt held, each entry by a descriptor, before the tmpfs hides it.
std::vector<Kept> keep_mnt()
{
    std::vector<Kept> kept;
    DIR *dir = opendir("/mnt");
    if (dir == nullptr)
        return kept;
    while (const dirent *entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == ".." || name == "sd")
            continue;
        int fd = open(("/mnt/" + name).c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        struct stat st;
        if (fd >= 0 && fstat(fd, &st) == 0)
            kept.push_back({name, fd, st.st_mode});
        else if (fd >= 0)
            close(fd);
    }
    closedir(dir);
    return kept;
}

// The entries put back over the tmpfs, by bind mounts of what they were,
// so that every path under /mnt but /mnt/sd is what it is outside.
bool put_back(const std::vector<Kept> &kept, std::string *why)
{
    for (const Kept &entry : kept) {
        std::string path = "/mnt/" + entry.name;
        if (S_ISLNK(entry.mode)) {
            char target[4096];
            ssize_t n = readlinkat(entry.fd, "", target, sizeof target - 1);
            if (n < 0 || symlink(std::string(target, n).c_str(), path.c_str()) != 0)
                return fail(why, "cannot put " + path + " back");
            continue;
        }
        int made = S_ISDIR(entry.mode) ? mkdir(path.c_str(), 0755) : mknod(path.c_str(), S_IFREG | 0644, 0);
        std::string from = "/proc/self/fd/" + std::to_string(entry.fd);
        if (made != 0 || mount(from.c_str(), path.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0)
            return fail(why, "cannot put " + path + " back");
    }
    return true;
}

// Whether the file system lists a folder newest first (tmpfs does).
bool lists_newest_first(const std::string &probe)
{
    if (mkdir(probe.c_str(), 0755) != 0)
        return false;
    for (const char *name : {"/a", "/b"})
        close(open((probe + name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
    std::string first;
    if (DIR *dir = opendir(probe.c_str())) {
        while (const dirent *entry = readdir(dir)) {
            if (entry->d_name[0] != '.') {
                first = entry->d_name;
                break;
            }
        }
        closedir(dir);
    }
    unlink((probe + "/a").c_str());
    unlink((probe + "/b").c_str());
    rmdir(probe.c_str());
    return first == "b";
}

// The folder's entries in readdir's order, the card's own on FAT: each
// name and whether it is a folder. With `label_as_file` (the card's root
// on a mount that lists its volume label) the label is left out, as
// tavro-check leaves it out.
std::vector<std::pair<std::string, bool>> card_entries(const std::string &folder, bool label_as_file)
{
    std::vector<std::pair<std::string, bool>> entries;
    DIR *dir = opendir(folder.c_str());
    if (dir == nullptr)
        return entries;
    while (const dirent *entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat st;
        bool is_folder = entry->d_type == DT_DIR ||
                         (entry->d_type == DT_UNKNOWN && lstat((folder + "/" + name).c_str(), &st) == 0 &&
                          S_ISDIR(st.st_mode));
        if (label_as_file && !is_folder && label_entry(dirfd(dir), name)) {
            label_as_file = false;
            continue;
        }
        entries.push_back({name, is_folder});
    }
    closedir(dir);
    return entries;
}

// The card's folder `from` at `to`, in its order, by the console's names:
// a folder made, a file a link to the card's. A second entry the console
// would show by the same name (only a card that is not FAT holds one) is
// left out.
bool lay_out(const std::string &from, const std::string &to, bool newest_first, bool label_as_file,
             std::string *why)
{
    std::vector<std::pair<std::string, bool>> entries = card_entries(from, label_as_file);
    std::set<std::string> shown;
    std::vector<std::pair<std::string, bool>> kept;
    for (const auto &entry : entries)
        if (shown.insert(console_name(entry.first)).second)
            kept.push_back(entry);
    if (newest_first)
        std::reverse(kept.begin(), kept.end());
    for (const auto &[name, is_folder] : kept) {
        std::string at = to + "/" + console_name(name);
        if (is_folder ? mkdir(at.c_str(), 0755) != 0 : symlink((from + "/" + name).c_str(), at.c_str()) != 0)
            return fail(why, "cannot lay out " + at);
    }
    for (const auto &[name, is_folder] : kept)
        if (is_folder && !lay_out(from + "/" + name, to + "/" + console_name(name), newest_first, false, why))
            return false;
    return true;
}

bool mount_view(const DesktopCard &card, std::string *why)
{
    if (path_within(card.mount, CONSOLE_CARD))
        return (errno = EBUSY, fail(why, "the card is at /mnt/sd on this PC itself"));
    std::vector<Kept> kept = keep_mnt();
    bool done = mount("tmpfs", "/mnt", "tmpfs", 0, "mode=0755") == 0 || fail(why, "cannot mount a tmpfs on /mnt");
    done = done && put_back(kept, why);
    for (const Kept &entry : kept)
        close(entry.fd);
    done = done && (mkdir(CONSOLE_CARD, 0755) == 0 || fail(why, "cannot make /mnt/sd"));
    std::string probe = std::string(CONSOLE_CARD) + "/.order";
    done = done && lay_out(card.mount, CONSOLE_CARD, lists_newest_first(probe), card.label_as_file, why);
    done = done && (chdir(card.console_start.c_str()) == 0 || fail(why, "cannot enter " + card.console_start));
    if (!done)
        umount2("/mnt", MNT_DETACH);
    return done;
}

}  // namespace

int show_card_at_mnt_sd(const DesktopCard &card, std::string *why)
{
    int here = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    bool shown = enter_namespace(why) && mount_view(card, why);
    if (!shown && here >= 0 && fchdir(here) != 0)
        *why += std::string("; and cannot go back where it was: ") + strerror(errno);
    if (here >= 0)
        close(here);
    return shown ? 1 : 0;
}
