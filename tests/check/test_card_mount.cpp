// Which mount holds a path, and whether it is FAT: on mount tables
// written out, then on this machine's own with a FAT image mounted
// through FUSE and a tmpfs whose table line is longer than any buffer.
#include "card/card.h"

#include "child.h"
#include "fs_images.h"
#include "temp_tree.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>

namespace {

// A machine's table as the kernel lists it, the root first.
const std::string ROOT = "28 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw\n";
// Within one file these strings are built in the order written, so this must stay below ROOT and
// above CASES; a row built earlier would read a string not yet made.
const std::string SYSTEM = ROOT +
                           "22 28 0:21 / /proc rw,nosuid,nodev,noexec,relatime shared:12 - proc proc rw\n"
                           "26 28 0:24 / /dev/shm rw,nosuid,nodev shared:2 - tmpfs tmpfs rw,size=65536k\n";

// One mount table, a path to look up in it and the answer expected. The fields from mount_point on
// count only where result is 1; other rows fill them with "" and MOUNT_OTHER to complete the
// initializer.
struct Case {
    const char *what;
    std::string mountinfo;
    const char *path;
    // 1 when a mount holds the path, 0 when the table reads well but nothing holds it, -1 when a
    // line of the table is malformed.
    int result;
    // When found:
    const char *mount_point;
    const char *fs_type;
    MountKind kind;
    // The folder of the mounted file system that appears at the mount point: "/" for a whole one,
    // another folder for a bind mount. Expected with its escapes decoded: \040100 is a space and
    // then "100", since an escape takes exactly three octal digits.
    const char *root;
};

// In a table line the mount point is the fifth field, and the type, source and options follow a
// lone dash after any number of optional fields. Fields part at each single space, so "vfat  rw"
// has an empty source. Of two mounts on the same point, the one listed later, mounted over the
// other, wins. The malformed rows ask for /home, which the good root line already holds, and still
// expect -1: one bad line spoils the whole table.
const Case CASES[] = {
    {"the root holds everything else", SYSTEM, "/home/me/card", 1, "/", "ext4", MOUNT_OTHER, "/"},
    {"the root holds itself", SYSTEM, "/", 1, "/", "ext4", MOUNT_OTHER, "/"},
    {"tmpfs is no card", SYSTEM, "/dev/shm/tree", 1, "/dev/shm", "tmpfs", MOUNT_OTHER, "/"},
    {"a card mounted by the kernel's vfat",
     SYSTEM + "61 28 8:17 / /media/sd rw,nosuid,nodev,relatime shared:300 - vfat /dev/sdb1 "
              "rw,fmask=0022,dmask=0022,codepage=437,iocharset=utf8,shortname=mixed,errors=remount-ro\n",
     "/media/sd/games/demo.gpe", 1, "/media/sd", "vfat", MOUNT_FAT, "/"},
    {"msdos is FAT too", SYSTEM + "61 28 8:17 / /media/sd rw,relatime shared:300 - msdos /dev/sdb1 rw\n",
     "/media/sd/x", 1, "/media/sd", "msdos", MOUNT_FAT, "/"},
    {"an image mounted with fusefat",
     SYSTEM + "62 28 0:41 / /tmp/card rw,nosuid,nodev,relatime shared:301 - fuse.fusefat fusefat "
              "rw,user_id=0,group_id=0\n",
     "/tmp/card/tavro", 1, "/tmp/card", "fuse.fusefat", MOUNT_FAT, "/"},
    {"exfat by the kernel", SYSTEM + "63 28 8:33 / /media/big rw,relatime shared:302 - exfat /dev/sdc1 rw\n",
     "/media/big/a", 1, "/media/big", "exfat", MOUNT_EXFAT, "/"},
    {"exfat through FUSE", SYSTEM + "63 28 0:42 / /media/big rw,relatime - fuse.exfat /dev/sdc1 rw\n",
     "/media/big/a", 1, "/media/big", "fuse.exfat", MOUNT_EXFAT, "/"},
    {"fuseblk may be anything", SYSTEM + "64 28 8:49 / /media/disk rw,relatime - fuseblk /dev/sdd1 rw\n",
     "/media/disk/a", 1, "/media/disk", "fuseblk", MOUNT_OTHER, "/"},
    {"ext4 on a card is no FAT card", SYSTEM + "65 28 8:17 / /media/sd rw,relatime - ext4 /dev/sdb1 rw\n",
     "/media/sd/a", 1, "/media/sd", "ext4", MOUNT_OTHER, "/"},
    {"a mount point holds itself", SYSTEM + "61 28 8:17 / /mnt/sd rw - vfat /dev/sdb1 rw\n", "/mnt/sd", 1,
     "/mnt/sd", "vfat", MOUNT_FAT, "/"},
    {"a name that only starts like the mount point is not in it",
     SYSTEM + "61 28 8:17 / /mnt/sd rw - vfat /dev/sdb1 rw\n", "/mnt/sdcard/x", 1, "/", "ext4", MOUNT_OTHER, "/"},
    {"nor is a folder beside a mount at the root", ROOT + "61 28 8:17 / /sd rw - vfat /dev/sdb1 rw\n",
     "/sdx", 1, "/", "ext4", MOUNT_OTHER, "/"},
    {"the longest mount point wins, listed before the shorter",
     ROOT + "61 70 8:17 / /mnt/sd rw - vfat /dev/sdb1 rw\n70 28 0:50 / /mnt rw - tmpfs tmpfs rw\n",
     "/mnt/sd/games", 1, "/mnt/sd", "vfat", MOUNT_FAT, "/"},
    {"the shorter one holds the rest",
     ROOT + "61 70 8:17 / /mnt/sd rw - vfat /dev/sdb1 rw\n70 28 0:50 / /mnt rw - tmpfs tmpfs rw\n",
     "/mnt/other", 1, "/mnt", "tmpfs", MOUNT_OTHER, "/"},
    {"a tmpfs mounted over the card hides it",
     ROOT + "61 28 8:17 / /mnt/sd rw - vfat /dev/sdb1 rw\n71 61 0:51 / /mnt/sd rw - tmpfs tmpfs rw\n",
     "/mnt/sd/x", 1, "/mnt/sd", "tmpfs", MOUNT_OTHER, "/"},
    {"a card mounted over a tmpfs is seen",
     ROOT + "71 28 0:51 / /mnt/sd rw - tmpfs tmpfs rw\n61 71 8:17 / /mnt/sd rw - vfat /dev/sdb1 rw\n",
     "/mnt/sd/x", 1, "/mnt/sd", "vfat", MOUNT_FAT, "/"},
    {"a space in the mount point", SYSTEM + "62 28 0:41 / /media/my\\040card rw - vfat /dev/sdb1 rw\n",
     "/media/my card/x", 1, "/media/my card", "vfat", MOUNT_FAT, "/"},
    {"the escape is not the name", SYSTEM + "62 28 0:41 / /media/my\\040card rw - vfat /dev/sdb1 rw\n",
     "/media/my\\040card/x", 1, "/", "ext4", MOUNT_OTHER, "/"},
    {"tab, newline and backslash in the mount point",
     SYSTEM + "62 28 0:41 / /media/a\\011b\\012c\\134d rw - vfat /dev/sdb1 rw\n", "/media/a\tb\nc\\d/e", 1,
     "/media/a\tb\nc\\d", "vfat", MOUNT_FAT, "/"},
    {"a backslash that starts no escape stays",
     SYSTEM + "62 28 0:41 / /media/a\\9b\\04 rw - vfat /dev/sdb1 rw\n", "/media/a\\9b\\04", 1,
     "/media/a\\9b\\04", "vfat", MOUNT_FAT, "/"},
    {"a bound folder's root, decoded",
     SYSTEM + "66 28 8:17 /DCIM\\040100 /mnt/photos rw,relatime - vfat /dev/sdb1 rw\n", "/mnt/photos/a.jpg", 1,
     "/mnt/photos", "vfat", MOUNT_FAT, "/DCIM 100"},
    {"several optional fields",
     SYSTEM + "61 28 8:17 / /mnt/sd rw shared:7 master:3 propagate_from:2 unbindable - vfat /dev/sdb1 rw\n",
     "/mnt/sd/a", 1, "/mnt/sd", "vfat", MOUNT_FAT, "/"},
    {"an empty source", SYSTEM + "61 28 0:60 / /mnt/sd rw - vfat  rw\n", "/mnt/sd/a", 1, "/mnt/sd", "vfat",
     MOUNT_FAT, "/"},
    {"no newline at the end", SYSTEM + "61 28 8:17 / /mnt/sd rw - vfat /dev/sdb1 rw", "/mnt/sd/a", 1, "/mnt/sd",
     "vfat", MOUNT_FAT, "/"},
    {"a relative path is held by nothing", SYSTEM, "mnt/sd", 0, "", "", MOUNT_OTHER, ""},
    {"an empty table holds nothing", "", "/mnt/sd", 0, "", "", MOUNT_OTHER, ""},
    {"a table without the root", "61 28 8:17 / /mnt/sd rw - vfat /dev/sdb1 rw\n", "/home", 0, "", "", MOUNT_OTHER,
     ""},
    {"a line without the lone dash", SYSTEM + "61 28 8:17 / /mnt/sd rw shared:7 vfat /dev/sdb1 rw\n", "/home", -1,
     "", "", MOUNT_OTHER, ""},
    {"a line cut short after the dash", SYSTEM + "61 28 8:17 / /mnt/sd rw - vfat\n", "/home", -1, "", "",
     MOUNT_OTHER, ""},
    {"a dash too early to end the optional fields", SYSTEM + "61 28 - vfat /dev/sdb1 rw\n", "/home", -1, "", "",
     MOUNT_OTHER, ""},
    {"an empty line", SYSTEM + "\n" + ROOT, "/home", -1, "", "", MOUNT_OTHER, ""},
};

TEST(FindMountIn, TableOfMountTables)
{
    for (const Case &c : CASES) {
        SCOPED_TRACE(c.what);
        PathMount mount;
        // A value that no row expects, so a row with result 1 passes only if the call itself sets
        // the mount point.
        mount.mount_point = "(untouched)";
        // ASSERT leaves the whole test at the first wrong result, so later rows are not tried; the
        // comparisons further down use EXPECT and report every field that differs.
        ASSERT_EQ(find_mount_in(c.mountinfo, c.path, &mount), c.result);
        if (c.result != 1)
            continue;
        EXPECT_EQ(mount.mount_point, c.mount_point);
        EXPECT_EQ(mount.fs_type, c.fs_type);
        EXPECT_EQ(mount.kind, c.kind);
        EXPECT_EQ(mount.root, c.root);
    }
}

// The type is matched whole and with its case: "VFAT", "vfat2" and "fuse.fusefat2" are all other.
// A bare "fuse" or "fuseblk" names no driver, so it tells nothing about the format and is other as
// well.
TEST(MountKind, FuseDriversByTheNameTheyGiveThemselves)
{
    const struct {
        const char *fs_type;
        MountKind kind;
    } kinds[] = {
        {"vfat", MOUNT_FAT},          {"msdos", MOUNT_FAT},         {"fuse.fusefat", MOUNT_FAT},
        {"fuseblk.fusefat", MOUNT_FAT}, {"exfat", MOUNT_EXFAT},     {"fuse.exfat", MOUNT_EXFAT},
        {"fuseblk.exfat", MOUNT_EXFAT}, {"fuseblk", MOUNT_OTHER},   {"fuse", MOUNT_OTHER},
        {"VFAT", MOUNT_OTHER},        {"vfat2", MOUNT_OTHER},       {"fuse.fusefat2", MOUNT_OTHER},
        {"ntfs3", MOUNT_OTHER},       {"", MOUNT_OTHER},
    };
    // The quotes keep the empty type visible in a failure message.
    for (const auto &k : kinds)
        EXPECT_EQ(mount_kind(k.fs_type), k.kind) << '"' << k.fs_type << '"';
}

// --- this machine's table ------------------------------------------------

TEST(FindMount, AFatImageMountedWithFusefatIsFat)
{
    TempDir work;
    FuseMount card;  // unmounted before work is removed
    MountTrouble trouble;
    std::string image = work / "card.img";
    // Each step needs the one before, and || stops at the first that fails, so trouble tells of
    // that one. The folder is made inside the image before it is mounted.
    if (!make_fat_image(image, &trouble) || !fat_image_mkdir(image, "/tavro", &trouble) ||
        !mount_fat_image(image, work / "card", &card, &trouble)) {
        if (skip_or_fail(trouble))
            GTEST_SKIP() << trouble.why;
        // Without a mounted card the checks below would look at the wrong file system, so the test
        // ends here even when it is not skipped.
        return;
    }
    PathMount mount;
    ASSERT_EQ(find_mount(card.dir + "/tavro", &mount), 1);
    EXPECT_EQ(mount.mount_point, card.dir);
    EXPECT_EQ(mount.fs_type, "fuse.fusefat");
    EXPECT_EQ(mount.kind, MOUNT_FAT);

    // Beside it, in the folder that holds the image, is not on the card.
    PathMount outside;
    // The kernel's table lists mount points with symbolic links resolved, so the path is resolved
    // before it is looked up.
    ASSERT_EQ(find_mount(real_path(work.path), &outside), 1);
    EXPECT_NE(outside.mount_point, card.dir);
    // This expects the temporary folder itself to lie on neither FAT nor exFAT.
    EXPECT_EQ(outside.kind, MOUNT_OTHER);
}

// A mount point and a source of spaces as long as a path may be: their
// line, each space written as \040, is over 32 KiB, far longer than a
// page or a path. Mounted in a namespace of the child's own.
TEST(FindMount, ALineLongerThanAnyBufferIsReadWhole)
{
    TempDir work;
    std::string point = real_path(work.path);
    // A single name may have at most 255 bytes on Linux, so the long path is made of many names of
    // 250.
    const std::string spaces(250, ' ');
    // Each pass adds 251 bytes. The 2 spared are for the "/x" looked up later: with PATH_MAX 4096
    // the loop ends at 4093 at most, and 4095 with "/x" still leaves room for the final NUL. A
    // start of 20 bytes takes 16 passes and ends at 4036.
    while (point.size() + 1 + spaces.size() + 2 < PATH_MAX) {
        point += "/" + spaces;
        make_dir(point);
    }
    // Where the loop ends depends on the length of the temporary path, so the length is checked
    // before the test relies on it.
    ASSERT_GT(point.size(), 4000u);
    // The longest string that fits in PATH_MAX bytes with its NUL: 4095 spaces, which become 16380
    // characters in the table.
    const std::string source(PATH_MAX - 1, ' ');

    // The child takes the new namespace, so the test program keeps its own mounts. The tmpfs goes
    // when the namespace's last process ends, and needs no unmount. Exit code 10 means no
    // permission; 11 and 12 tell which step failed otherwise.
    ChildResult r = run_in_child([&] {
        // A new namespace starts with the propagation of the old one. Unless everything is made
        // private first, a mount under a shared root would show up outside too.
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return errno == EPERM ? 10 : 11;
        if (mount(source.c_str(), point.c_str(), "tmpfs", 0, "size=64k") != 0)
            return errno == EPERM ? 10 : 12;
        // From here on this variable hides the mount() function, so both calls to it have to stand
        // above.
        PathMount mount;
        // Nothing creates "x" in the new tmpfs: the answer is expected for a path that does not
        // exist.
        int found = find_mount(point + "/x", &mount);
        printf("%d %s %zu%s\n", found, mount.fs_type.c_str(), mount.mount_point.size(),
               mount.mount_point == point ? " same" : " other");
        return 0;
    });
    // Must come before the check for 0, or a machine without the right to mount would fail instead
    // of skipping.
    if (r.exit_code() == 10)
        GTEST_SKIP() << "no right to mount a tmpfs in a namespace of its own here";
    ASSERT_EQ(r.exit_code(), 0) << "could not mount the tmpfs";
    EXPECT_EQ(r.out, "1 tmpfs " + std::to_string(point.size()) + " same\n");
}

}  // namespace

// Whether a path lies under a folder goes by whole names, as mount
// points, TREE under its card and launchers under /mnt/sd are all told.
TEST(PathWithin, GoesByWholeNames)
{
    struct Row {
        const char *path, *folder;
        bool within;
        // What is left of path after folder, with its leading slash; empty when they are the same.
        // Under "/" the slash stays as well: "/a/b" gives "/a/b", not "a/b".
        const char *inside;
    } rows[] = {
        {"/mnt/sd", "/mnt/sd", true, ""},
        {"/mnt/sd/games/x.gpe", "/mnt/sd", true, "/games/x.gpe"},
        {"/mnt/sdcard/x", "/mnt/sd", false, ""},
        {"/mnt", "/mnt/sd", false, ""},
        {"/a/b", "/", true, "/a/b"},
        {"/", "/", true, ""},
        {"relative/x", "/", false, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.path) + " in " + row.folder);
        // Shows that a path outside the folder leaves the output as it was, instead of clearing
        // it.
        std::string inside = "untouched";
        EXPECT_EQ(path_within(row.path, row.folder, &inside), row.within);
        EXPECT_EQ(inside, row.within ? row.inside : "untouched");
    }
}
