// The runs of the check on the demo tree that the documents show are what
// it prints on the tree scripts/try lays out: docs/tavro-check.md shows
// the whole run, the README a shortened one, in which "..." stands for
// the lines left out. The order of the file lines is readdir's, which
// differs from one file system to the next, so the lines are compared
// whatever their order.
#include "check_run.h"

#include "child.h"
#include "screen_probe.h"
#include "temp_tree.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

static const char COMMAND[] = "    $ build/try/tools/check/tavro-check build/demo\n";
static const char STATUS[] = "    $ echo $?\n";
static const char INDENT[] = "    ";
static const char LEFT_OUT[] = "...";

struct Sample {
    std::vector<std::string> lines;  // between the command and the status
    std::string status;              // the line after "$ echo $?"
};

// A code block's line without its indent; a line without one is kept as
// it is, so that it matches nothing the check prints.
static std::string unindented(const std::string &line)
{
    return line.compare(0, strlen(INDENT), INDENT) == 0 ? line.substr(strlen(INDENT)) : line;
}

static std::string line_at(const std::string &text, size_t at, size_t *next)
{
    size_t nl = text.find('\n', at);
    if (nl == std::string::npos)
        nl = text.size();
    *next = nl + 1;
    return unindented(text.substr(at, nl - at));
}

static Sample sample_in(const char *document)
{
    std::string text = read_file(std::string(TAVRO_SOURCE_DIR) + "/" + document);
    Sample sample;
    size_t at = text.find(COMMAND);
    size_t end = at == std::string::npos ? at : text.find(STATUS, at);
    if (end == std::string::npos)
        return sample;
    for (size_t i = at + strlen(COMMAND); i < end;)
        sample.lines.push_back(line_at(text, i, &i));
    size_t after = end + strlen(STATUS);
    if (after < text.size())
        sample.status = line_at(text, after, &after);
    return sample;
}

class DocsSample : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The tree scripts/try lays out, by the same script.
        TempDir demo;
        ASSERT_EQ(run_program({TAVRO_SOURCE_DIR "/scripts/lib/demo-tree", demo.path, vera_path()}, "/").exit_code(), 0);
        run = run_check({demo.path});
        printed = run.rules;
        for (const std::vector<std::string> *part : {&run.files, &run.warnings, &run.notes})
            printed.insert(printed.end(), part->begin(), part->end());
    }

    static CheckRun run;
    static std::vector<std::string> printed;
};

CheckRun DocsSample::run;
std::vector<std::string> DocsSample::printed;

TEST_F(DocsSample, TheCheckersDocumentShowsTheWholeRun)
{
    Sample sample = sample_in("docs/tavro-check.md");
    ASSERT_FALSE(sample.lines.empty()) << "no sample run in docs/tavro-check.md";
    std::vector<std::string> expected = printed;
    std::sort(expected.begin(), expected.end());
    std::sort(sample.lines.begin(), sample.lines.end());
    EXPECT_EQ(sample.lines, expected) << run.out;
    EXPECT_EQ(sample.status, std::to_string(run.exit_code));
}

TEST_F(DocsSample, TheReadmeShowsOnlyPrintedLinesAndMarksTheRestLeftOut)
{
    Sample sample = sample_in("README.md");
    ASSERT_FALSE(sample.lines.empty()) << "no sample run in README.md";
    size_t shown = 0;
    bool marked = false;
    for (const std::string &line : sample.lines) {
        if (line == LEFT_OUT) {
            marked = true;
            continue;
        }
        shown++;
        EXPECT_EQ(std::count(printed.begin(), printed.end(), line), 1) << "not printed once: " << line << "\n"
                                                                         << run.out;
    }
    if (shown < printed.size()) {
        EXPECT_TRUE(marked) << "the README leaves lines out without a \"" << LEFT_OUT << "\" line";
    }
    EXPECT_EQ(sample.status, std::to_string(run.exit_code));
}
