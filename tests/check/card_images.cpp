/*
 * Makes small file system images with outside tools, mounts them through FUSE and takes them off
 * again when the MountedImage is destroyed. Both mount functions take one path: find the tools,
 * check /dev/fuse, build the image inside work, then hand the mount command to mount_with. A step
 * that fails leaves its reason in the MountedImage through fail and ends the path there, so a
 * caller must look at problem before using dir.
 */
#include "card_images.h"

#include "child.h"
#include "temp_tree.h"

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

// The fifth field of a mountinfo line is the mount point, compared as plain text: dir must be
// absolute and free of symlinks, as mount_with makes it.
static bool is_mount_point(const std::string &dir)
{
    std::ifstream table("/proc/self/mountinfo");
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string id, parent, device, root, point;
        if (fields >> id >> parent >> device >> root >> point && point == dir)
            return true;
    }
    return false;
}

static std::string unmount_tool()
{
    std::string tool = find_program("fusermount3");
    return tool.empty() ? find_program("fusermount") : tool;
}

MountedImage::~MountedImage()
{
    // dir is filled in before the mount is tried, so problem has to be tested too: after a failed
    // mount dir is set with nothing to unmount.
    if (dir.empty() || !problem.empty())
        return;
    // A mount still in use refuses to go, so this tries up to 50 times, 0.1 s apart: about five
    // seconds of waiting.
    for (int i = 0; i < 50 && is_mount_point(dir); i++) {
        run_program({unmount_tool(), "-u", dir}, "/");
        if (is_mount_point(dir))
            usleep(100000);
    }
    // Last resort: -z detaches the mount now and lets the kernel finish once its last user is
    // gone.
    if (is_mount_point(dir))
        run_program({unmount_tool(), "-u", "-z", dir}, "/");
}

// tool_missing is also true for a tool that ran and failed. The variable counts as soon as it is
// set, even to nothing.
static void fail(MountedImage *image, const std::string &why, bool tool_missing)
{
    image->problem = why;
    image->must_fail = tool_missing && getenv("TAVRO_REQUIRE_FAT_CARD") != nullptr;
}

static bool run_ok(MountedImage *image, const std::vector<std::string> &argv, const std::string &cwd)
{
    ChildResult r = run_in_child([&] {
        // Joins stderr to the captured stdout, so that r.out holds the tool's own complaint for
        // the problem text.
        dup2(STDOUT_FILENO, STDERR_FILENO);
        return exec_in(argv, cwd, {});
    });
    if (r.exit_code() == 0)
        return true;
    fail(image, argv[0] + " failed: " + r.out, true);
    return false;
}

static bool mount_with(MountedImage *image, const std::string &work, const std::vector<std::string> &argv)
{
    make_dir(work + "/mnt");
    char real[PATH_MAX];
    // realpath needs the folder to exist, hence make_dir first.
    if (realpath((work + "/mnt").c_str(), real) == nullptr) {
        fail(image, "realpath", true);
        return false;
    }
    image->dir = real;
    std::vector<std::string> full = argv;
    full.push_back(image->dir);
    ChildResult r = run_in_child([&] {
        dup2(STDOUT_FILENO, STDERR_FILENO);
        return exec_in(full, work, {});
    });
    // Exit code 0 is not enough: the mount must also show in the table.
    if (r.exit_code() != 0 || !is_mount_point(image->dir)) {
        // No right to mount here is this machine's limit: a skip.
        fail(image, full[0] + " could not mount: " + r.out, false);
        return false;
    }
    return true;
}

static bool have_fuse(MountedImage *image)
{
    if (access("/dev/fuse", R_OK | W_OK) == 0)
        return true;
    fail(image, "no usable /dev/fuse here", false);
    return false;
}

void mount_fat_with_mtools(const std::string &work, const std::vector<std::pair<std::string, std::string>> &files,
                           MountedImage *image)
{
    std::string mkfs = find_program("mkfs.vfat"), mcopy = find_program("mcopy"), mmd = find_program("mmd"),
                fusefat = find_program("fusefat");
    if (mkfs.empty() || mcopy.empty() || mmd.empty() || fusefat.empty() || unmount_tool().empty())
        return fail(image, "needs mkfs.vfat, mtools, fusefat and fusermount; scripts/test installs them", true);
    if (!have_fuse(image))
        return;
    std::string img = work + "/fat.img";
    if (!run_ok(image, {mkfs, "-C", img, "8192"}, work))
        return;
    std::vector<std::string> made;
    for (const auto &file : files) {
        // Makes each parent before its child: "a/b/c.txt" gives "a", then "a/b". A name without a
        // slash gives none. made keeps a folder shared by two files from being made twice.
        for (size_t slash = file.first.find('/'); slash != std::string::npos; slash = file.first.find('/', slash + 1)) {
            std::string folder = file.first.substr(0, slash);
            bool known = false;
            for (const std::string &m : made)
                known = known || m == folder;
            if (!known && !run_ok(image, {mmd, "-i", img, "::" + folder}, work))
                return;
            if (!known)
                made.push_back(folder);
        }
        // One scratch file serves for all: the name on the card comes from the "::" argument.
        write_file(work + "/bytes", file.second);
        // -D o: overwrite rather than ask.
        if (!run_ok(image, {mcopy, "-D", "o", "-i", img, work + "/bytes", "::" + file.first}, work))
            return;
    }
    mount_with(image, work, {fusefat, "-s", "-o", "ro", img});
}

void mount_typeless(const std::string &work, const std::string &tree, MountedImage *image)
{
    std::string mke2fs = find_program("mke2fs"), fuse2fs = find_program("fuse2fs");
    if (mke2fs.empty() || fuse2fs.empty() || unmount_tool().empty())
        return fail(image, "needs mke2fs (e2fsprogs), fuse2fs and fusermount; scripts/test installs them", true);
    if (!have_fuse(image))
        return;
    std::string img = work + "/typeless.img";
    // -d fills the image while it is made, so it never has to be mounted writable.
    if (!run_ok(image, {mke2fs, "-q", "-t", "ext2", "-O", "^filetype", "-d", tree, img, "4M"}, work))
        return;
    mount_with(image, work, {fuse2fs, "-o", "ro,fakeroot", img});
}
