#include "temp_tree.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

// Fixtures link the system's font into their trees: clearing a tree away
// must never touch what its links point at.
TEST(TempDir, RemovalLeavesLinkTargetsAlone)
{
    TempDir outside;
    std::string target = outside / "font";
    write_file(target, "glyphs", 0644);
    {
        TempDir tree;
        make_symlink(target, tree / "Vera.ttf");
        make_dir(tree / "locked");
        make_symlink(target, tree / "locked/again");
        ASSERT_EQ(chmod((tree / "locked").c_str(), 0), 0);
    }
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_EQ(read_file(target), "glyphs");
}
