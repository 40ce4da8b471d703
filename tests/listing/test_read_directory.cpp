#include "listing_checks.h"
#include "open_fds.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

struct ReadDirectory : ::testing::Test {
    TempDir tmp;
    DirListing listing;
    // The buffers are scribbled over after alloc_listing, which leaves the
    // listing empty: read_directory must write every field it reports.
    void SetUp() override
    {
        alloc_listing(&listing);
        listing.count = 0x5A5A5A5A;
        memset(listing.path, 0x5A, PATH_BUFFER_SIZE);
        for (int i = 0; i < MAX_ENTRIES; i++) {
            memset(listing.names[i], 0x5A, NAME_BUFFER_SIZE);
            listing.kinds[i] = 0x5A5A5A5A;
        }
    }

    // Reads dir as the working directory and checks the listing against
    // the test's own readdir pass, at most `limit` of its entries.
    void read_and_compare(const std::string &dir, size_t limit = 255)
    {
        std::vector<ReadEntry> expected = expected_listing(dir, limit);
        int result;
        {
            ScopedChdir in(dir);
            result = read_directory(&listing);
        }
        EXPECT_EQ(result, static_cast<int>(expected.size()));
        EXPECT_EQ(listing.count, static_cast<int>(expected.size()));
        EXPECT_EQ(describe(listing), describe(expected));
        EXPECT_EQ(std::string(listing.path), real_path(dir));
    }
};

bool listed(const DirListing &listing, const std::string &name, int *kind = nullptr)
{
    int i = index_of(listing, name);
    if (i >= 0 && kind != nullptr)
        *kind = listing.kinds[i];
    return i >= 0;
}

}  // namespace

TEST_F(ReadDirectory, DirectoriesFirstEachGroupInReaddirOrder)
{
    for (const char *d : {"games", "apps", ".config", "zeta"})
        make_dir(tmp / d);
    for (const char *f : {"b.txt", "a.run", ".hidden", "readme"})
        write_file(tmp / f, "x");

    read_and_compare(tmp.path);

    int kind = -1;
    EXPECT_TRUE(listed(listing, ".", &kind));
    EXPECT_EQ(kind, KIND_DIRECTORY);
    EXPECT_TRUE(listed(listing, "..", &kind));
    EXPECT_EQ(kind, KIND_DIRECTORY);
    EXPECT_EQ(listing.count, 10) << "nothing filtered, dot names included";
}

TEST_F(ReadDirectory, KeepsOnlyTheFirst255OfReaddirOrder)
{
    // 300 entries besides "." and "..", every fifth a directory, so the
    // cut falls among both kinds.
    for (int i = 0; i < 300; i++) {
        std::string name = "entry" + std::to_string(i);
        if (i % 5 == 0)
            make_dir(tmp / name);
        else
            write_file(tmp / name, "");
    }

    read_and_compare(tmp.path, 255);
    EXPECT_EQ(listing.count, 255);

    // A directory that readdir returns after the 255th entry is missing,
    // although it would stand among the first entries.
    std::vector<ReadEntry> order = readdir_order(tmp.path);
    int late_dirs = 0;
    for (size_t i = 255; i < order.size(); i++) {
        if (!order[i].is_dir)
            continue;
        late_dirs++;
        EXPECT_FALSE(listed(listing, order[i].name)) << order[i].name << " came after the 255th";
    }
    EXPECT_GT(late_dirs, 0) << "fixture should put some directory past the cut";
}

TEST_F(ReadDirectory, LongestNamesAreStoredWhole)
{
    std::string name254(254, 'a'), name255(255, 'b');
    write_file(tmp / name254, "");
    make_dir(tmp / name255);

    read_and_compare(tmp.path);

    int kind = -1;
    EXPECT_TRUE(listed(listing, name254, &kind)) << "254-character name";
    EXPECT_EQ(kind, KIND_FILE);
    EXPECT_TRUE(listed(listing, name255, &kind)) << "255-character name";
    EXPECT_EQ(kind, KIND_DIRECTORY);
}

TEST_F(ReadDirectory, SymlinkToDirectoryIsAFile)
{
    make_dir(tmp / "real");
    make_symlink("real", tmp / "link");
    make_symlink("/nonexistent", tmp / "dangling");

    read_and_compare(tmp.path);

    int kind = -1;
    EXPECT_TRUE(listed(listing, "real", &kind));
    EXPECT_EQ(kind, KIND_DIRECTORY);
    EXPECT_TRUE(listed(listing, "link", &kind));
    EXPECT_EQ(kind, KIND_FILE);
    EXPECT_TRUE(listed(listing, "dangling", &kind));
    EXPECT_EQ(kind, KIND_FILE);
}

TEST_F(ReadDirectory, SecondReadOfSmallerDirectoryReplacesEverything)
{
    std::string big = tmp / "big", small = tmp / "small";
    make_dir(big);
    make_dir(small);
    for (int i = 0; i < 20; i++)
        make_dir(big + "/d" + std::to_string(i));
    write_file(small + "/only", "");

    read_and_compare(big);
    ASSERT_EQ(listing.count, 22);

    read_and_compare(small);
    EXPECT_EQ(listing.count, 3) << ".  ..  only";
}

// A stream left open would run the console out of descriptors after a
// few hundred folders entered, and every launched program would inherit
// them.
TEST_F(ReadDirectory, ReReadsHoldNoDescriptorOpen)
{
    write_file(tmp / "file", "");
    ScopedChdir in(tmp.path);
    int before = open_fds();
    ASSERT_GT(before, 0);
    for (int i = 0; i < 50; i++)
        ASSERT_EQ(read_directory(&listing), 3);
    EXPECT_EQ(open_fds(), before);
}
