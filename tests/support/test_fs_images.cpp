// A FUSE mount whose point has a space in its path: mountinfo writes the
// space as \040, and the mount must still be seen, and unmounted.
#include "fs_images.h"
#include "temp_tree.h"

#include <fstream>
#include <gtest/gtest.h>

// Whether any line of the mount table holds the text.
static bool table_holds(const std::string &text)
{
    std::ifstream table("/proc/self/mountinfo");
    std::string line;
    while (std::getline(table, line))
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

TEST(FuseMounts, AMountPointWithASpaceIsSeenAndUnmounted)
{
    TempDir work;
    std::string written;
    {
        FuseMount card;
        MountTrouble trouble;
        std::string image = work / "fat.img";
        if (!make_fat_image(image, &trouble) || !mount_fat_image(image, work / "a card", &card, &trouble)) {
            if (skip_or_fail(trouble))
                GTEST_SKIP() << trouble.why;
            return;
        }
        written = card.dir.substr(0, card.dir.rfind(' ')) + "\\040card";
        EXPECT_TRUE(table_holds(" " + written + " ")) << card.dir;
    }
    EXPECT_FALSE(table_holds(" " + written + " "));
}
