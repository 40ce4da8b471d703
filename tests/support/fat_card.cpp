#include "fat_card.h"

#include "child.h"
#include "temp_tree.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sched.h>
#include <sys/mount.h>
#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

// Enough for the sanitized program; FAT32 needs 65525 clusters at least,
// which mkfs.vfat gets here with 512-byte clusters.
static const off_t CARD_BYTES = 64L * 1024 * 1024;

static std::string unmount_tool()
{
    std::string tool = find_program("fusermount3");
    return tool.empty() ? find_program("fusermount") : tool;
}

// From the mount table, not stat: a mount whose fusefat has died still
// needs unmounting, though stat fails on it.
static bool is_mount_point(const std::string &dir)
{
    std::ifstream table("/proc/self/mountinfo");
    std::string line;
    while (std::getline(table, line)) {
        // ID PARENT MAJOR:MINOR ROOT MOUNT-POINT ...
        std::istringstream fields(line);
        std::string id, parent, device, root, point;
        if (fields >> id >> parent >> device >> root >> point && point == dir)
            return true;
    }
    return false;
}

static void sleep_ms(int ms)
{
    timespec ts{0, ms * 1000000L};
    nanosleep(&ts, nullptr);
}

FatCard::~FatCard()
{
    if (!mounted)
        return;
    std::string tool = unmount_tool();
    // fusefat may still hold the mount busy for a moment after the last
    // program on it has gone; a lazy unmount is the last resort.
    for (int i = 0; i < 50 && is_mount_point(dir); i++) {
        run_program({tool, "-u", dir}, "/");
        if (is_mount_point(dir))
            sleep_ms(100);
    }
    if (is_mount_point(dir))
        run_program({tool, "-u", "-z", dir}, "/");
    if (is_mount_point(dir))
        fprintf(stderr, "could not unmount the card at %s\n", dir.c_str());
}

static bool trouble(CardTrouble *t, bool must_fail, const std::string &why)
{
    t->must_fail = must_fail;
    t->why = why;
    return false;
}

// Where scripts/test runs, tools and mounting must work.
static bool required()
{
    return getenv("TAVRO_REQUIRE_FAT_CARD") != nullptr;
}

// A mount in a namespace of its own, which goes with the child: refused
// where this process has no right to mount (a container without
// CAP_SYS_ADMIN), though /dev/fuse may be there.
static bool may_mount(const std::string &dir)
{
    ChildResult probe = run_in_child([&] {
        if (unshare(CLONE_NEWNS) != 0)
            return errno == EPERM ? 1 : 2;
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tavro-probe", dir.c_str(), "tmpfs", 0, "size=4k") != 0)
            return errno == EPERM ? 1 : 2;
        return 0;
    });
    return probe.exit_code() != 1;
}

static bool says_not_permitted(const std::string &out)
{
    return out.find("Operation not permitted") != std::string::npos || out.find("EPERM") != std::string::npos;
}

bool mount_fat_card(const std::string &work, FatCard *card, CardTrouble *t)
{
    // Without the FUSE device there is no way to mount: a skip wherever.
    if (access("/dev/fuse", R_OK | W_OK) != 0)
        return trouble(t, false, "no usable /dev/fuse: cannot mount a FAT card image with fusefat here");
    std::string mkfs = find_program("mkfs.vfat"), fusefat = find_program("fusefat"), unmount = unmount_tool();
    if (mkfs.empty() || fusefat.empty() || unmount.empty())
        return trouble(t, required(),
                       "the FAT card test needs mkfs.vfat (dosfstools), fusefat and fusermount (fuse3); "
                       "scripts/test installs them");

    std::string image = work + "/card.img";
    int fd = open(image.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ftruncate(fd, CARD_BYTES) != 0) {
        if (fd >= 0)
            close(fd);
        return trouble(t, true, "cannot make " + image);
    }
    close(fd);
    // No -n: a volume label is a root entry as far as the console goes.
    ChildResult made = run_program({mkfs, "-F", "32", image}, work);
    if (made.exit_code() != 0)
        return trouble(t, true, "mkfs.vfat failed: " + made.out);

    make_dir(work + "/card");
    // As the mount table and getcwd spell it.
    char real[PATH_MAX];
    if (realpath((work + "/card").c_str(), real) == nullptr)
        return trouble(t, true, "realpath " + work + "/card");
    card->dir = real;
    // rw+ turns on fusefat's writing; -s keeps it to one thread.
    // Noted before mounting, for the cleanup test (unmount-cards) should
    // this process die before ~FatCard unmounts it.
    std::ofstream(TAVRO_CARD_MOUNTS, std::ios::app) << card->dir << "\n";
    // Its errors, and fusermount's, come on stderr: caught with stdout.
    std::vector<std::string> argv{fusefat, "-s", "-o", "rw+", image, card->dir};
    ChildResult mounted = run_in_child([&] {
        dup2(STDOUT_FILENO, STDERR_FILENO);
        return exec_in(argv, work, {});
    });
    if (mounted.exit_code() != 0 || !is_mount_point(card->dir)) {
        std::string why = "fusefat could not mount the card image (exit status " + std::to_string(mounted.status) +
                          "): " + mounted.out;
        // No right to mount is this machine's limit, not a fault: a skip.
        bool refused = says_not_permitted(mounted.out) || (geteuid() == 0 && !may_mount(work + "/card"));
        return trouble(t, required() && !refused, refused ? "no right to mount here: " + why : why);
    }
    card->mounted = true;
    return true;
}

bool install_card_folder(const std::string &prefix, std::string *why)
{
    ChildResult r = run_program({TAVRO_CMAKE_COMMAND, "--install", TAVRO_BUILD_DIR, "--prefix", prefix}, "/");
    if (r.exit_code() != 0) {
        *why = "cmake --install " + std::string(TAVRO_BUILD_DIR) + " failed: " + r.out;
        return false;
    }
    return true;
}

void put_bytes(const std::string &path, const std::string &content)
{
    std::ofstream out(path, std::ios::binary);
    if (!out)
        throw std::runtime_error("open " + path);
    out << content;
    out.close();
    if (!out)
        throw std::runtime_error("write " + path);
}

std::vector<std::string> copy_folder_bytes(const std::string &from, const std::string &to)
{
    std::vector<std::string> names;
    for (const ReadEntry &e : readdir_order(from)) {
        struct stat st;
        if (stat((from + "/" + e.name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
            names.push_back(e.name);
    }
    std::sort(names.begin(), names.end());
    for (const std::string &name : names)
        put_bytes(to + "/" + name, read_file(from + "/" + name));
    return names;
}

bool skip_or_fail(const CardTrouble &trouble)
{
    if (trouble.must_fail)
        ADD_FAILURE() << trouble.why;
    return !trouble.must_fail;
}
