// The README's sample output is what the check prints on the demo tree:
// the same lines, whatever order this file system's readdir gives them.
#include "check_run.h"

#include "child.h"
#include "fixture_trees.h"

#include <algorithm>
#include <gtest/gtest.h>

static const char SAMPLE_START[] = "    $ build/tools/check/tavro-check build/demo\n";
static const char SAMPLE_END[] = "    $ echo $?\n";

static std::vector<std::string> readme_sample()
{
    std::string readme = read_file(TAVRO_SOURCE_DIR "/README.md");
    const std::string start = SAMPLE_START;
    size_t at = readme.find(start);
    size_t end = at == std::string::npos ? at : readme.find(SAMPLE_END, at);
    std::vector<std::string> lines;
    if (end == std::string::npos)
        return lines;
    for (size_t i = at + start.size(); i < end;) {
        size_t nl = readme.find('\n', i);
        lines.push_back(readme.substr(i + 4, nl - i - 4));
        i = nl + 1;
    }
    return lines;
}

TEST(Readme, SampleOutputIsWhatTheCheckPrintsOnTheDemoTree)
{
    TempDir demo;
    ASSERT_EQ(run_program({"/bin/cp", "-r", TAVRO_SOURCE_DIR "/demo/.", demo.path}, "/").exit_code(), 0);
    add_font(demo.path);
    CheckRun run = run_check({demo.path});
    std::vector<std::string> printed = run.rules;
    printed.insert(printed.end(), run.files.begin(), run.files.end());
    printed.insert(printed.end(), run.warnings.begin(), run.warnings.end());
    printed.insert(printed.end(), run.notes.begin(), run.notes.end());
    std::vector<std::string> sample = readme_sample();
    ASSERT_FALSE(sample.empty()) << "no sample block in README.md";
    std::sort(printed.begin(), printed.end());
    std::sort(sample.begin(), sample.end());
    EXPECT_EQ(sample, printed) << run.out;
    EXPECT_EQ(run.exit_code, 0);
}
