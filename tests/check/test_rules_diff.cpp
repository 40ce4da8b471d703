// The fix shown as a unified diff: unified_diff against the real
// `diff -u` on a table of old and new files and on seeded random edits,
// and rules_diff on a UTF-16 original.
#include "fix/fix.h"

#include "child.h"
#include "temp_tree.h"

#include <gtest/gtest.h>
#include <chrono>
#include <random>
#include <unistd.h>

namespace {

const char DIFF[] = "/usr/bin/diff";
const DiffLabels RAW = {"tavro.conf", "tavro.conf", false};

// What diff -u prints for the two files, named as unified_diff names them
// and so without timestamps.
std::string real_diff(const std::string &old_text, const std::string &new_text)
{
    TempDir dir;
    write_file(dir / "old", old_text);
    write_file(dir / "new", new_text);
    ChildResult r = run_program({DIFF, "-u", "--label", "tavro.conf", "--label", "tavro.conf", "old", "new"}, dir.path);
    EXPECT_EQ(r.exit_code(), old_text == new_text ? 0 : 1);
    return r.out;
}

struct DiffCase {
    const char *name;
    std::string old_text, new_text;
};

// Lines "l1\n" to "lN\n".
std::string numbered(int from, int to)
{
    std::string text;
    for (int i = from; i <= to; i++)
        text += "l" + std::to_string(i) + "\n";
    return text;
}

const DiffCase DIFF_CASES[] = {
    {"Identical", "gpe *\nnes /x\n", "gpe *\nnes /x\n"},
    {"BothEmpty", "", ""},
    {"Crlf", "# x\r\ngpe *\r\nnes = /x\r\n", "gpe *\r\nnes /x\r\n"},
    {"CrlfAgainstLf", "gpe *\r\n", "gpe *\n"},
    {"OldWithoutFinalNewline", "gpe *\nnes /x", "gpe *\nnes /x\n"},
    {"NewWithoutFinalNewline", "gpe *\n# end\n", "gpe *"},
    {"BothWithoutFinalNewlineLastChanged", "gpe *\n*.nes /x", "gpe *\n.nes /x"},
    {"BothWithoutFinalNewlineFirstChanged", "*.gpe *\nnes /x", ".gpe *\nnes /x"},
    {"RemovedFirstLine", "# games\n" + numbered(1, 8), numbered(1, 8)},
    {"RemovedLastLine", numbered(1, 8) + "# end\n", numbered(1, 8)},
    {"EverythingRemoved", "# a\n# b\n", ""},
    {"FromEmpty", "", "gpe *\n"},
    {"SeveralHunks", "# a\n" + numbered(1, 10) + "*.x y\n" + numbered(11, 20) + "# b\n",
     numbered(1, 10) + ".x y\n" + numbered(11, 20)},
    // Six equal lines between two changes join them in one hunk; seven
    // part them.
    {"SixLinesApart", "a\n" + numbered(1, 6) + "b\n", "A\n" + numbered(1, 6) + "B\n"},
    {"SevenLinesApart", "a\n" + numbered(1, 7) + "b\n", "A\n" + numbered(1, 7) + "B\n"},
    // Of equal lines, diff takes the last ones as changed.
    {"RepeatedLineRemoved", "x\n# c\n# c\ny\n", "x\n# c\ny\n"},
    {"RepeatedPairRemoved", "a\nb\na\nb\n", "a\nb\n"},
    {"CommentsAroundKeptLine", "#\ngpe *\n#\n", "gpe *\n"},
    {"LineAdded", numbered(1, 5), numbered(1, 2) + "new\n" + numbered(3, 5)},
};

void PrintTo(const DiffCase &c, std::ostream *os)
{
    *os << c.name;
}

class UnifiedDiff : public testing::TestWithParam<DiffCase> {};

TEST_P(UnifiedDiff, IsWhatDiffPrints)
{
    if (access(DIFF, X_OK) != 0)
        GTEST_SKIP() << DIFF << " is missing (diffutils)";
    const DiffCase &c = GetParam();
    EXPECT_EQ(unified_diff(c.old_text, c.new_text, RAW), real_diff(c.old_text, c.new_text));
}

INSTANTIATE_TEST_SUITE_P(Table, UnifiedDiff, testing::ValuesIn(DIFF_CASES),
                         [](const testing::TestParamInfo<DiffCase> &info) { return std::string(info.param.name); });

TEST(UnifiedDiff, WritesTheExpectedHunkOnItsOwn)
{
    EXPECT_EQ(unified_diff("# x\r\ngpe *\r\nnes /x", "gpe *\r\nnes /x", RAW),
              "--- tavro.conf\n+++ tavro.conf\n"
              "@@ -1,3 +1,2 @@\n"
              "-# x\r\n"
              " gpe *\r\n"
              " nes /x\n"
              "\\ No newline at end of file\n");
}

// A file of lines drawn from a few, and an edit of it, as random as a
// seed makes them.
struct RandomEdit {
    std::string old_text, new_text;
};

RandomEdit random_edit(std::mt19937 *random, size_t kinds, size_t most_lines, size_t most_edits)
{
    const char *const LINES[] = {"a\n", "b\n", "c\n", "a\r\n", "# c\n", "gpe *\n"};
    auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(*random); };
    std::vector<std::string> old_lines(pick(most_lines + 1));
    for (std::string &l : old_lines)
        l = LINES[pick(kinds)];
    std::vector<std::string> new_lines = old_lines;
    for (size_t edits = pick(most_edits + 1); edits > 0; edits--) {
        size_t at = pick(new_lines.size() + 1);
        if (pick(2) == 0 && at < new_lines.size())
            new_lines.erase(new_lines.begin() + static_cast<long>(at));
        else
            new_lines.insert(new_lines.begin() + static_cast<long>(at), LINES[pick(kinds)]);
    }
    RandomEdit edit;
    for (const std::string &l : old_lines)
        edit.old_text += l;
    for (const std::string &l : new_lines)
        edit.new_text += l;
    if (pick(4) == 0 && !edit.new_text.empty())
        edit.new_text.pop_back();
    return edit;
}

// Lines that repeat now and then, as in a rules file: where diff has a
// choice among equally short scripts, the same choice.
TEST(UnifiedDiff, IsWhatDiffPrintsForRandomEdits)
{
    if (access(DIFF, X_OK) != 0)
        GTEST_SKIP() << DIFF << " is missing (diffutils)";
    std::mt19937 random(20240611);
    for (int round = 0; round < 300; round++) {
        RandomEdit e = random_edit(&random, 6, 20, 5);
        ASSERT_EQ(unified_diff(e.old_text, e.new_text, RAW), real_diff(e.old_text, e.new_text))
            << "round " << round << "\nold:\n" << e.old_text << "\nnew:\n" << e.new_text;
    }
}

// Text split after each LF; the last line may lack it.
std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        size_t end = std::min(text.find('\n', at), text.size() - 1) + 1;
        lines.push_back(text.substr(at, end - at));
        at = end;
    }
    return lines;
}

// The new file, from the old one and the hunks, each line of context and
// each removed line checked where its hunk puts it; "?" when one is not
// there.
std::string patched(const std::string &old_text, const std::string &diff)
{
    std::vector<std::string> old_lines = lines_of(old_text), hunk = lines_of(diff), out;
    size_t next_old = 0;
    for (size_t h = 2; h < hunk.size(); h++) {
        const std::string &l = hunk[h];
        // The line's text, without the LF that "\ No newline" takes back.
        std::string text = l.substr(1);
        if (h + 1 < hunk.size() && hunk[h + 1][0] == '\\')
            text.pop_back();
        if (l.rfind("@@ -", 0) == 0) {
            size_t start = std::stoul(l.substr(4));
            size_t comma = l.find(','), space = l.find(' ', 4);
            bool empty = comma < space && std::stoul(l.substr(comma + 1)) == 0;
            while (next_old < (empty ? start : start - 1))
                out.push_back(old_lines[next_old++]);
        } else if (l[0] == '+') {
            out.push_back(text);
        } else if (l[0] == ' ' || l[0] == '-') {
            if (next_old >= old_lines.size() || old_lines[next_old] != text)
                return "?";
            if (l[0] == ' ')
                out.push_back(text);
            next_old++;
        }
    }
    while (next_old < old_lines.size())
        out.push_back(old_lines[next_old++]);
    std::string text;
    for (const std::string &l : out)
        text += l;
    return text;
}

size_t changed_lines(const std::string &diff)
{
    size_t count = 0;
    for (size_t at = 0; at < diff.size(); at = diff.find('\n', at) + 1)
        count += (diff[at] == '-' || diff[at] == '+') && diff.compare(at, 4, "--- ") != 0 &&
                 diff.compare(at, 4, "+++ ") != 0;
    return count;
}

// Lines that repeat many times: diff has further ways to choose among
// equally short scripts there. The diff is still as short as diff's, and
// it turns the old file into the new one.
TEST(UnifiedDiff, IsAsShortAsDiffsAndAppliesForManyRepeatedLines)
{
    if (access(DIFF, X_OK) != 0)
        GTEST_SKIP() << DIFF << " is missing (diffutils)";
    std::mt19937 random(7);
    for (int round = 0; round < 300; round++) {
        RandomEdit e = random_edit(&random, 1 + round % 3, 80, 20);
        std::string ours = unified_diff(e.old_text, e.new_text, RAW);
        ASSERT_EQ(changed_lines(ours), changed_lines(real_diff(e.old_text, e.new_text))) << "round " << round;
        ASSERT_EQ(patched(e.old_text, ours), e.new_text) << "round " << round << "\n" << ours;
    }
}

std::string utf16le(const std::string &ascii)
{
    std::string out = "\xFF\xFE";
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

// The UTF-16 original as its decoded text, every line shown escaped, its
// CR kept.
TEST(RulesDiff, ShowsUtf16AsItsDecodedText)
{
    std::string old_bytes = utf16le("# \x1b[2J\r\ngpe *\r\n*.nes /x\r\n");
    RulesFix fix = fix_rules_text(old_bytes, {});
    EXPECT_EQ(rules_diff(old_bytes, fix.fixed),
              "--- tavro.conf (UTF-16, decoded)\n+++ tavro.conf\n"
              "@@ -1,3 +1,2 @@\n"
              "-# \\x1b[2J\r\n"
              " gpe *\r\n"
              "-*.nes /x\r\n"
              "+.nes /x\r\n");
}

TEST(RulesDiff, IsEmptyForAFileLeftAsItIs)
{
    std::string odd("\xFF\xFEg\0p\0e", 7);
    EXPECT_EQ(rules_diff(odd, fix_rules_text(odd, {}).fixed), "");
    EXPECT_EQ(rules_diff("gpe *\n", "gpe *\n"), "");
}

// The card's bytes go to its owner's terminal: every line is shown as
// names are, a CR kept only right before the LF, where it overwrites
// nothing; a lone CR, an escape sequence or a bell cannot act there.
TEST(RulesDiff, ShowsEveryLineEscapedButACrBeforeItsLf)
{
    EXPECT_EQ(rules_diff("\xEF\xBB\xBFgpe *\n", "gpe *\n"),
              "--- tavro.conf\n+++ tavro.conf\n@@ -1 +1 @@\n-\\u{FEFF}gpe *\n+gpe *\n");
    std::string old_text = "# c\x1b]0;PWNED\x07\x1b[2J\r\n"
                           "gpe *\r+nes /evil\r\n"
                           "caf\xe9 /x\n"
                           "end\r";
    RulesFix fix = fix_rules_text(old_text, {});
    ASSERT_EQ(fix.fixed, "gpe *\r+nes /evil\r\ncaf\xe9 /x\nend\r");
    EXPECT_EQ(rules_diff(old_text, fix.fixed),
              "--- tavro.conf\n+++ tavro.conf\n"
              "@@ -1,4 +1,3 @@\n"
              "-# c\\x1b]0;PWNED\\x07\\x1b[2J\r\n"
              " gpe *\\x0d+nes /evil\r\n"
              " caf\\xe9 /x\n"
              " end\\x0d\n"
              "\\ No newline at end of file\n");
}

// Past a bound on its cost the diff is no longer the shortest, as GNU
// diff's is not: lines that repeat in both files, changed all over, as a
// long card's tavro.conf with a remedy on every other line. It still
// turns the old file into the new one, in time.
TEST(UnifiedDiff, StaysBoundedAndRightForAHugeChange)
{
    std::mt19937 random(31);
    const char *const LINES[] = {"gpe *\n", "nes /x\n", "nes = /x\n", "# c\n", "txt /y\n"};
    std::string old_text, new_text;
    for (int i = 0; i < 60000; i++) {
        const char *line = LINES[std::uniform_int_distribution<int>(0, 4)(random)];
        old_text += line;
        new_text += std::string(line) == "nes = /x\n" ? "nes /x\n" : std::string(line) == "# c\n" ? "" : line;
    }
    auto begun = std::chrono::steady_clock::now();
    std::string ours = unified_diff(old_text, new_text, RAW);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
    EXPECT_EQ(patched(old_text, ours), new_text);
    // Unbounded, the search grows with the square of the changes; bounded
    // it takes well under a second here, and a generous limit keeps a slow
    // sanitizer build from failing it.
    EXPECT_LT(seconds, 30.0);
}

}  // namespace
