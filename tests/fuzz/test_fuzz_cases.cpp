// The fuzz target's check, run on the seed corpus and on every input the
// fuzzer found (regressions/), in the normal builds.
#include "fix_check.h"
#include "rules_check.h"
#include "temp_tree.h"

#include <dirent.h>
#include <gtest/gtest.h>

TEST(FuzzCases, SeedsAndFindingsAgreeWithTheReference)
{
    std::vector<std::string> paths = files_in(TAVRO_FUZZ_DIR "/seeds");
    ASSERT_FALSE(paths.empty()) << "no seeds in " TAVRO_FUZZ_DIR "/seeds";
    for (const std::string &path : files_in(TAVRO_FUZZ_DIR "/regressions"))
        paths.push_back(path);
    for (const std::string &path : paths) {
        std::string bytes = read_file(path);
        const uint8_t *data = reinterpret_cast<const uint8_t *>(bytes.data());
        EXPECT_EQ(check_rules_input(data, bytes.size()), "") << path;
        EXPECT_EQ(check_fix_input(data, bytes.size()), "") << path;
    }
}
