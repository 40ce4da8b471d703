// tavro-list prints a folder in the browser's order: scripts/try finds
// where to move the arrow by it.
#include "child.h"
#include "temp_tree.h"

#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

ChildResult run_list(const std::string &dir)
{
    return run_in_child([&] {
        execl(TAVRO_LIST_BINARY, TAVRO_LIST_BINARY, dir.c_str(), static_cast<char *>(nullptr));
        return 127;
    });
}

}  // namespace

TEST(TavroList, PrintsTheFolderAsTheBrowserListsIt)
{
    TempDir tmp;
    write_file(tmp / "b.txt", "");
    make_dir(tmp / "games");
    write_file(tmp / "a.run", "");
    make_dir(tmp / "apps");
    make_symlink(tmp / "games", tmp / "link");

    std::string want;
    for (const ReadEntry &e : expected_listing(tmp.path))
        want += e.name + "\n";
    ChildResult r = run_list(tmp.path);
    EXPECT_EQ(r.exit_code(), 0);
    EXPECT_EQ(r.out, want);
    // The symlink to a folder stands among the files.
    EXPECT_LT(want.find("apps\n"), want.find("link\n"));
}

TEST(TavroList, AFolderThatCannotBeEnteredIsExitTwo)
{
    TempDir tmp;
    ChildResult r = run_list(tmp / "missing");
    EXPECT_EQ(r.exit_code(), 2);
    EXPECT_EQ(r.out, "");
}
