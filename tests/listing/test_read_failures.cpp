#include "child.h"
#include "listing_checks.h"
#include "open_fds.h"

#include <dirent.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char MESSAGE[] = "Error reading working directory.\n";

// Makes nested directories under base so that the deepest one's absolute
// path is exactly `length` characters, and returns that path.
std::string make_path_of_length(const std::string &base, size_t length)
{
    std::string path = real_path(base);
    while (path.size() < length) {
        size_t need = length - path.size();  // "/" plus the name
        size_t name = need - 1 <= 200 ? need - 1 : (need - 201 >= 2 ? 200 : 150);
        path += "/" + std::string(name, 'p');
        make_dir(path);
    }
    return path;
}

// What a listing holds, to compare before and after a failed read.
struct Snapshot {
    std::string path, entries;
    int count;
};

Snapshot snapshot(const DirListing &listing)
{
    return {listing.path, describe(listing), listing.count};
}

bool same(const Snapshot &a, const Snapshot &b)
{
    return a.path == b.path && a.entries == b.entries && a.count == b.count;
}

struct FailedRead {
    const char *what;
    // Makes the working directory whose read fails; returns its path.
    std::function<std::string(const TempDir &)> make;
    // Runs in the child once it stands in that directory.
    std::function<void(const std::string &)> after_chdir;
};

std::string remove_dir(const std::string &dir)
{
    if (rmdir(dir.c_str()) != 0)
        perror("rmdir");
    return dir;
}

}  // namespace

TEST(ReadDirectoryFailure, PathLength254StillReads)
{
    TempDir tmp;
    std::string dir = make_path_of_length(tmp.path, 254);
    ASSERT_EQ(dir.size(), 254u);
    DirListing listing;
    alloc_listing(&listing);
    ScopedChdir in(dir);
    EXPECT_EQ(read_directory(&listing), 2);
    EXPECT_EQ(std::string(listing.path), dir);
}

TEST(ReadDirectoryFailure, KeepsEntriesCountAndPathOfThePreviousRead)
{
    const std::vector<FailedRead> cases = {
        {"path of 255 characters", [](const TempDir &t) { return make_path_of_length(t.path, 255); }, nullptr},
        {"path of 300 characters", [](const TempDir &t) { return make_path_of_length(t.path, 300); }, nullptr},
        {"directory removed while in it", [](const TempDir &t) {
             make_dir(t / "gone");
             return t / "gone";
         },
         remove_dir},
    };
    for (const FailedRead &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir tmp;
        make_dir(tmp / "kept_dir");
        write_file(tmp / "kept_file", "");
        DirListing listing;
        alloc_listing(&listing);
        {
            ScopedChdir in(tmp.path);
            ASSERT_EQ(read_directory(&listing), 4);
        }
        Snapshot before = snapshot(listing);
        std::string dir = c.make(tmp);

        ChildResult r = run_in_child([&] {
            if (chdir(dir.c_str()) != 0)
                return 90;
            if (c.after_chdir)
                c.after_chdir(dir);
            int fds_before = open_fds();
            int result = read_directory(&listing);
            int fds_after = open_fds();
            Snapshot after = snapshot(listing);
            // The child's findings come back as bits of its exit code.
            return (result == -1 ? 0 : 1) | (same(before, after) ? 0 : 2) |
                   (fds_before == fds_after ? 0 : 4);
        });
        EXPECT_EQ(r.out, MESSAGE);
        EXPECT_EQ(r.exit_code(), 0) << "1: result not -1, 2: listing changed, 4: stream left open";
    }
}

TEST(ReadDirectoryFailure, UnreadableStartDirectoryLeavesTheListingEmpty)
{
    if (!can_drop_privileges())
        GTEST_SKIP() << "cannot switch to uid 65534 here, so root reads every directory";
    // 0311: can be entered but not read; 0000: neither.
    for (unsigned mode : {0000u, 0311u}) {
        SCOPED_TRACE(mode);
        TempDir tmp;
        make_dir(tmp / "locked");
        write_file(tmp / "locked/inside", "");
        ASSERT_EQ(chmod((tmp / "locked").c_str(), mode), 0);
        // Root enters it; the child reads it as nobody.
        ScopedChdir in(tmp / "locked");
        ChildResult r = run_in_child(
            [] {
                DirListing listing;
                alloc_listing(&listing);
                int result = read_directory(&listing);
                return (result == -1 ? 0 : 1) | (listing.count == 0 ? 0 : 2) |
                       (listing.path[0] == '\0' ? 0 : 4);
            },
            true);
        EXPECT_EQ(r.out, MESSAGE);
        EXPECT_EQ(r.exit_code(), 0) << "1: result not -1, 2: count not 0, 4: path not empty";
    }
}
