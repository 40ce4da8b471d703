/*
 * Makes file-system images with command-line tools, mounts them through FUSE daemons and reads
 * FAT32 folder entries straight from the image bytes. Each maker first looks for the FUSE device,
 * then for its tools, then runs them in child processes; the mounting functions end in
 * mount_with(), which believes a mount only when the kernel's mount table lists it. A step that
 * fails fills in a MountTrouble and returns false, and skip_or_fail() turns that into a skip or a
 * test failure. The FuseMount and LoopDevice that the caller owns undo the work when they are
 * destroyed.
 */
#include "fs_images.h"

#include "child.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sched.h>
#include <sstream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

// Enough for the sanitized program; FAT32 needs 65525 clusters at least,
// which mkfs.vfat gets here with 512-byte clusters.
static const off_t FAT_IMAGE_BYTES = 64L * 1024 * 1024;
static const off_t EXT2_IMAGE_BYTES = 4L * 1024 * 1024;

// mtools takes names in the locale's character set: UTF-8 here.
static const std::vector<std::string> MTOOLS_ENV{"LC_ALL=C.UTF-8", "MTOOLS_SKIP_CHECK=1"};

// Prefers the FUSE 3 tool; an empty result means that neither is there, which some callers check
// before they mount.
static std::string unmount_tool()
{
    std::string tool = find_program("fusermount3");
    return tool.empty() ? find_program("fusermount") : tool;
}

// A path as mountinfo writes it: a space, tab, newline or backslash as a
// backslash and three octal digits.
static std::string as_mountinfo_writes(const std::string &path)
{
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\\') {
            // Room for the backslash, three digits and the closing zero: a space becomes \040.
            char escape[5];
            snprintf(escape, sizeof escape, "\\%03o", static_cast<unsigned char>(c));
            out += escape;
        } else {
            out += c;
        }
    }
    return out;
}

// From the mount table, not stat: a mount whose daemon has died still
// needs unmounting, though stat fails on it.
static bool is_mount_point(const std::string &dir)
{
    std::ifstream table("/proc/self/mountinfo");
    std::string line, written = as_mountinfo_writes(dir);
    while (std::getline(table, line)) {
        // ID PARENT MAJOR:MINOR ROOT MOUNT-POINT ...
        std::istringstream fields(line);
        // Splitting at white space works because the table escapes blanks inside paths, so the
        // fifth field is the whole mount point. The path sought must be escaped the same way to
        // match.
        std::string id, parent, device, root, point;
        if (fields >> id >> parent >> device >> root >> point && point == written)
            return true;
    }
    return false;
}

static void sleep_ms(int ms)
{
    // ms must stay below 1000: nanosleep refuses a nanosecond part of a full second or more. 100
    // ms is 100000000 ns.
    timespec ts{0, ms * 1000000L};
    nanosleep(&ts, nullptr);
}

FuseMount::~FuseMount()
{
    // Set only once the mount was seen in the table, so an object that never got that far runs no
    // tool here.
    if (!mounted)
        return;
    std::string tool = unmount_tool();
    // The daemon may still hold the mount busy for a moment after the
    // last program on it has gone; a lazy unmount is the last resort.
    for (int i = 0; i < 50 && is_mount_point(dir); i++) {
        // Run from "/" so that the tool's own working directory cannot keep the mount busy. With
        // 50 tries and 100 ms between them, this waits about five seconds plus the tool's own
        // time.
        run_program({tool, "-u", dir}, "/");
        if (is_mount_point(dir))
            sleep_ms(100);
    }
    if (is_mount_point(dir))
        run_program({tool, "-u", "-z", dir}, "/");
    if (is_mount_point(dir))
        fprintf(stderr, "could not unmount %s\n", dir.c_str());
}

static bool trouble(MountTrouble *t, bool must_fail, const std::string &why)
{
    // Returns false so that a caller can record the reason and give up in one return statement.
    t->must_fail = must_fail;
    t->why = why;
    return false;
}

// Where scripts/test runs, tools and mounting must work.
static bool required()
{
    // Only the variable's presence counts; an empty value also makes the tools required.
    return getenv("TAVRO_REQUIRE_FAT_CARD") != nullptr;
}

bool skip_or_fail(const MountTrouble &trouble)
{
    // ADD_FAILURE marks the test as failed but does not leave it, so on false the caller still has
    // to return by itself.
    if (trouble.must_fail)
        ADD_FAILURE() << trouble.why;
    return !trouble.must_fail;
}

// A mount in a namespace of its own, which goes with the child: refused
// where this process has no right to mount (a container without
// CAP_SYS_ADMIN), though /dev/fuse may be there.
static bool may_mount(const std::string &dir)
{
    ChildResult probe = run_in_child([&] {
        // Exit code 1 stands for a refusal alone and 2 for any other error, so that an unrelated
        // fault is not taken for a missing right.
        if (unshare(CLONE_NEWNS) != 0)
            return errno == EPERM ? 1 : 2;
        // The new namespace starts with copies of the mounts that may still be shared with the
        // parent's. Making them private first keeps the probe's tmpfs from spreading back out.
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tavro-probe", dir.c_str(), "tmpfs", 0, "size=4k") != 0)
            return errno == EPERM ? 1 : 2;
        return 0;
    });
    // Anything but a clear refusal counts as allowed, so the original mount error is then reported
    // as it is.
    return probe.exit_code() != 1;
}

static bool says_not_permitted(const std::string &out)
{
    return out.find("Operation not permitted") != std::string::npos || out.find("EPERM") != std::string::npos;
}

// A tool's exit status, with what it wrote on stdout and stderr together.
static ChildResult run_tool(const std::vector<std::string> &argv, const std::string &cwd,
                            const std::vector<std::string> &env = {})
{
    return run_in_child([&] {
        // Joins stderr to the stdout that the parent collects, so a tool's error message ends up
        // in the text of the failure.
        dup2(STDOUT_FILENO, STDERR_FILENO);
        return exec_in(argv, cwd, env);
    });
}

static std::string folder_of(const std::string &path)
{
    size_t slash = path.rfind('/');
    // "a.img" gives ".", "/a.img" gives "/" and "/work/a.img" gives "/work".
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

static bool make_empty_file(const std::string &path, off_t bytes)
{
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // Growing an empty file this way leaves a hole that reads as zeros, so the full size need not
    // be written out.
    bool sized = ftruncate(fd, bytes) == 0;
    close(fd);
    return sized;
}

// The sense is the reverse of the other helpers: true means trouble, already noted in t, and the
// caller returns false.
static bool no_fuse(MountTrouble *t)
{
    // Without the FUSE device there is no way to mount: a skip wherever.
    if (access("/dev/fuse", R_OK | W_OK) == 0)
        return false;
    trouble(t, false, "no usable /dev/fuse: cannot mount a file-system image with FUSE here");
    return true;
}

// Starts the FUSE daemon, which mounts and goes to the background.
static bool mount_with(const std::vector<std::string> &argv, const std::string &dir, FuseMount *m,
                       MountTrouble *t)
{
    // The result is ignored because the folder may exist already; if it could not be made,
    // realpath fails next.
    mkdir(dir.c_str(), 0755);
    char real[PATH_MAX];
    if (realpath(dir.c_str(), real) == nullptr)
        return trouble(t, true, "realpath " + dir);
    // The resolved path is kept because the mount table lists mount points without symbolic links;
    // a path through a link would never match in is_mount_point().
    m->dir = real;
    if (!m->noted_in.empty())
        std::ofstream(m->noted_in, std::ios::app) << m->dir << "\n";
    std::vector<std::string> full(argv);
    full.push_back(m->dir);
    ChildResult mounted = run_tool(full, folder_of(m->dir));
    // Exit status 0 is not enough on its own: the mount must also stand in the table before the
    // test may use it.
    if (mounted.exit_code() != 0 || !is_mount_point(m->dir)) {
        // The mount point was pushed last, so the element before it is the image or device.
        std::string why = full[0] + " could not mount " + full[full.size() - 2] + " (exit status " +
                          std::to_string(mounted.status) + "): " + mounted.out;
        // No right to mount is this machine's limit, not a fault: a skip.
        bool refused = says_not_permitted(mounted.out) || (geteuid() == 0 && !may_mount(m->dir));
        // A refusal is a skip even where the tools are required; other failures there must fail
        // the test.
        return trouble(t, required() && !refused, refused ? "no right to mount here: " + why : why);
    }
    m->mounted = true;
    return true;
}

// mkfs.vfat with these options on an image of this size.
static bool make_fat(const std::string &image, off_t bytes, const std::vector<std::string> &options,
                     MountTrouble *t)
{
    // Asked before anything else, so that a machine without FUSE skips at once instead of
    // complaining about a tool.
    if (no_fuse(t))
        return false;
    std::string mkfs = find_program("mkfs.vfat");
    if (mkfs.empty())
        return trouble(t, required(), "no mkfs.vfat (dosfstools) to make a FAT image; scripts/test installs it");
    if (!make_empty_file(image, bytes))
        return trouble(t, true, "cannot make " + image);
    // No -n unless asked: fusefat lists a volume label as a root entry.
    std::vector<std::string> argv{mkfs};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(image);
    ChildResult made = run_tool(argv, folder_of(image));
    if (made.exit_code() != 0)
        return trouble(t, true, "mkfs.vfat failed: " + made.out);
    return true;
}

bool make_fat_image(const std::string &image, MountTrouble *t)
{
    return make_fat(image, FAT_IMAGE_BYTES, {"-F", "32"}, t);
}

bool make_labelled_fat_image(const std::string &image, const std::string &label, MountTrouble *t)
{
    return make_fat(image, FAT_IMAGE_BYTES, {"-F", "32", "-n", label}, t);
}

bool make_small_fat_image(const std::string &image, int kib, MountTrouble *t)
{
    // Converted before multiplying so that the product is worked out as off_t, not int. No -F is
    // given, which leaves the FAT type to mkfs.vfat.
    return make_fat(image, off_t(kib) * 1024, {}, t);
}

static bool run_mtool(const std::string &tool, const std::vector<std::string> &args, const std::string &image,
                      MountTrouble *t)
{
    std::string program = find_program(tool);
    if (program.empty())
        return trouble(t, required(), "no " + tool + " (mtools) to write names into a FAT image; "
                                      "scripts/test installs it");
    // -i names the image file, and "::" before a path in the arguments means that image instead of
    // a drive letter.
    std::vector<std::string> argv{program, "-i", image};
    argv.insert(argv.end(), args.begin(), args.end());
    ChildResult r = run_tool(argv, folder_of(image), MTOOLS_ENV);
    if (r.exit_code() != 0)
        return trouble(t, true, tool + " failed: " + r.out);
    return true;
}

bool fat_image_mkdir(const std::string &image, const std::string &path, MountTrouble *t)
{
    return run_mtool("mmd", {"::" + path}, image, t);
}

bool fat_image_put(const std::string &image, const std::string &path, const std::string &bytes, MountTrouble *t)
{
    // mcopy copies from a file, so the bytes first go into a helper file beside the image.
    std::string source = image + ".put";
    {
        // The inner block closes the stream before mcopy opens the file. Flushing inside it brings
        // out a write error, such as a full disk, while it can still be reported.
        std::ofstream out(source, std::ios::binary | std::ios::trunc);
        out << bytes;
        if (!out.flush())
            return trouble(t, true, "cannot write " + source);
    }
    bool put = run_mtool("mcopy", {source, "::" + path}, image, t);
    // Removed whether or not the copy worked.
    unlink(source.c_str());
    return put;
}

bool fat_image_label(const std::string &image, const std::string &label, MountTrouble *t)
{
    return run_mtool("mlabel", {"::" + label}, image, t);
}

// --- exFAT on fuseblk ------------------------------------------------------

LoopDevice::~LoopDevice()
{
    if (!dev.empty())
        run_program({find_program("losetup"), "-d", dev}, "/");
}

bool mount_exfat_image(const std::string &work, LoopDevice *loop, FuseMount *m, MountTrouble *t)
{
    if (no_fuse(t))
        return false;
    std::string mkfs = find_program("mkfs.exfat"), fuse = find_program("mount.exfat-fuse");
    std::string losetup = find_program("losetup");
    if (mkfs.empty() || fuse.empty() || losetup.empty())
        return trouble(t, required(), "no mkfs.exfat (exfatprogs), mount.exfat-fuse (exfat-fuse) or losetup to "
                                      "mount an exFAT image; scripts/test installs them");
    std::string image = work + "/exfat.img";
    if (!make_empty_file(image, FAT_IMAGE_BYTES))
        return trouble(t, true, "cannot make " + image);
    ChildResult made = run_tool({mkfs, image}, work);
    if (made.exit_code() != 0)
        return trouble(t, true, "mkfs.exfat failed: " + made.out);
    // A container may have no loop devices, or no right to attach one.
    ChildResult attached = run_tool({losetup, "-f", "--show", image}, work);
    if (attached.exit_code() != 0)
        return trouble(t, false, "cannot attach a loop device here: " + attached.out);
    // losetup --show prints the device and a newline: "/dev/loop0\n" is cut to "/dev/loop0". It is
    // stored before mounting, so the device is detached even when the mount fails.
    loop->dev = attached.out.substr(0, attached.out.find('\n'));
    return mount_with({fuse, loop->dev}, work + "/exfat", m, t);
}

// --- reading a FAT32 folder's directory entries --------------------------

namespace {

// Sizes and offsets are in bytes from the start of the image; root_cluster is a cluster number.
struct FatGeometry {
    uint32_t cluster_bytes = 0, fat_offset = 0, data_offset = 0, root_cluster = 0;
};

// Goes from the last byte to the first, shifting each time: the bytes 00 02 give 0x0200, which is
// 512. The caller must make sure that at + width lies within bytes.
uint32_t little_endian(const std::string &bytes, size_t at, int width)
{
    uint32_t v = 0;
    for (int i = width - 1; i >= 0; i--)
        v = v << 8 | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return v;
}

std::string read_at(std::ifstream &in, uint64_t offset, size_t n)
{
    std::string bytes(n, '\0');
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(&bytes[0], static_cast<std::streamsize>(n));
    // A short read gives an empty string, never a partial one. The stream then stays failed, so
    // later reads through it come back empty too.
    return in ? bytes : std::string();
}

bool read_geometry(std::ifstream &in, FatGeometry *g)
{
    std::string boot = read_at(in, 0, 512);
    if (boot.empty())
        return false;
    uint32_t sector = little_endian(boot, 11, 2), per_cluster = little_endian(boot, 13, 1);
    uint32_t reserved = little_endian(boot, 14, 2), fats = little_endian(boot, 16, 1);
    // This field and the root cluster at 44 have these places only in a FAT32 boot sector, so the
    // geometry does not hold for FAT12 or FAT16.
    uint32_t fat_sectors = little_endian(boot, 36, 4);
    g->cluster_bytes = sector * per_cluster;
    g->fat_offset = reserved * sector;
    // The data area follows the reserved sectors and the FAT copies. With 512-byte sectors, 32
    // reserved and 2 FATs of 1000 sectors, it starts at 2032 * 512 = 1040384.
    g->data_offset = (reserved + fats * fat_sectors) * sector;
    g->root_cluster = little_endian(boot, 44, 4);
    // Zero means no file system was written there, as in an image that is still blank.
    return g->cluster_bytes != 0;
}

// The folder's entries, cluster after cluster along its FAT chain.
std::string read_chain(std::ifstream &in, const FatGeometry &g, uint32_t cluster)
{
    std::string bytes;
    // Data clusters are numbered from 2, and values from 0x0FFFFFF8 mark the end of a chain. The
    // guard stops a chain that loops back on itself after 4096 clusters.
    for (int guard = 0; cluster >= 2 && cluster < 0x0FFFFFF8 && guard < 4096; guard++) {
        // Cluster 5 starts three clusters into the data area, and its FAT entry lies 20 bytes into
        // the FAT. Widening to 64 bits before multiplying avoids overflow.
        std::string part = read_at(in, g.data_offset + uint64_t(cluster - 2) * g.cluster_bytes, g.cluster_bytes);
        std::string next = read_at(in, g.fat_offset + uint64_t(cluster) * 4, 4);
        // A failed read drops what was gathered so far, so half a folder is not passed off as a
        // whole one.
        if (part.empty() || next.empty())
            return std::string();
        bytes += part;
        // A FAT32 entry uses 28 bits; the top four are reserved and must not count as part of the
        // cluster number.
        cluster = little_endian(next, 0, 4) & 0x0FFFFFFF;
    }
    return bytes;
}

std::string trimmed(const std::string &s)
{
    // Only the padding at the end goes; spaces inside a name stay.
    size_t end = s.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

struct RawSlot {
    FatSlot slot;
    bool is_dir;
    uint32_t cluster;
};

std::vector<RawSlot> slots_of(const std::string &entries)
{
    std::vector<RawSlot> slots;
    // Carries the news of a long-name entry forward to the short entry that follows it.
    bool long_name = false;
    for (size_t at = 0; at + 32 <= entries.size(); at += 32) {
        std::string e = entries.substr(at, 32);
        unsigned char first = static_cast<unsigned char>(e[0]), attr = static_cast<unsigned char>(e[11]);
        // A zero first byte means that this slot and those after it were never used.
        if (first == 0x00)
            break;
        // A deleted slot. It also breaks the link between a long name before it and a short entry
        // after it.
        if (first == 0xE5) {
            long_name = false;
            continue;
        }
        // These attribute bits together mark a piece of a long name, not a file. Tested before the
        // label bit below, which is one of them.
        if ((attr & 0x3F) == 0x0F) {
            long_name = true;
            continue;
        }
        if (first == 0x05)
            e[0] = static_cast<char>(0xE5);  // a name that starts with 0xE5
        if (!(attr & 0x08)) {               // volume labels are no names
            // The name fields are padded with spaces and hold no dot: "README  " and "TXT" become
            // "README.TXT", while a name without an extension gets no dot.
            std::string base = trimmed(e.substr(0, 8)), ext = trimmed(e.substr(8, 3));
            // The first cluster is stored in two halves, the high one at 20 and the low one at 26:
            // 0x0001 and 0x0002 make 0x00010002.
            RawSlot raw{{ext.empty() ? base : base + "." + ext, long_name}, (attr & 0x10) != 0,
                        little_endian(e, 20, 2) << 16 | little_endian(e, 26, 2)};
            slots.push_back(raw);
        }
        // Cleared after a label as well as a name, so a long name applies to one short entry at
        // most.
        long_name = false;
    }
    return slots;
}

}  // namespace

std::vector<FatSlot> fat_image_slots(const std::string &image, const std::string &path)
{
    std::ifstream in(image, std::ios::binary);
    FatGeometry g;
    if (!in || !read_geometry(in, &g))
        return {};
    std::vector<RawSlot> slots = slots_of(read_chain(in, g, g.root_cluster));
    std::istringstream parts(path);
    std::string part;
    // "/A/B" splits into an empty part, "A" and "B". Skipping empty parts makes "/" mean the root
    // itself and lets doubled slashes pass.
    while (std::getline(parts, part, '/')) {
        if (part.empty())
            continue;
        const RawSlot *found = nullptr;
        // The match is exact, so path has to use the short names as stored, case included. A file
        // of that name does not count as a folder.
        for (const RawSlot &s : slots)
            if (s.is_dir && s.slot.short_name == part)
                found = &s;
        if (found == nullptr)
            return {};
        // found points into slots, which is safe to replace here because the new list is fully
        // built before the old one goes.
        slots = slots_of(read_chain(in, g, found->cluster));
    }
    std::vector<FatSlot> result;
    for (const RawSlot &s : slots)
        result.push_back(s.slot);
    return result;
}

bool mount_fat_image(const std::string &image, const std::string &dir, FuseMount *m, MountTrouble *t)
{
    if (no_fuse(t))
        return false;
    std::string fusefat = find_program("fusefat");
    // The unmounting tool is looked for before mounting, so that no mount is made that could not
    // be taken down again.
    if (fusefat.empty() || unmount_tool().empty())
        return trouble(t, required(), "mounting a FAT image needs fusefat and fusermount (fuse3); "
                                      "scripts/test installs them");
    // rw+ turns on fusefat's writing; -s keeps it to one thread.
    return mount_with({fusefat, "-s", "-o", "rw+", image}, dir, m, t);
}

// Follows the same order as the exFAT mount, without a loop device: fuse2fs takes the image file
// directly, and -F lets mke2fs format a plain file.
bool mount_typeless_ext2(const std::string &work, FuseMount *m, MountTrouble *t)
{
    if (no_fuse(t))
        return false;
    std::string mke2fs = find_program("mke2fs"), fuse2fs = find_program("fuse2fs");
    if (mke2fs.empty() || fuse2fs.empty() || unmount_tool().empty())
        return trouble(t, required(), "a typeless ext2 image needs mke2fs (e2fsprogs), fuse2fs and fusermount "
                                      "(fuse3); scripts/test installs them");
    std::string image = work + "/typeless.img";
    if (!make_empty_file(image, EXT2_IMAGE_BYTES))
        return trouble(t, true, "cannot make " + image);
    // Without filetype the directory entries hold no type at all.
    ChildResult made = run_tool({mke2fs, "-q", "-F", "-t", "ext2", "-O", "^filetype", image}, work);
    if (made.exit_code() != 0)
        return trouble(t, true, "mke2fs failed: " + made.out);
    return mount_with({fuse2fs, image}, work + "/typeless", m, t);
}
