// tavro.conf's sure remedies (fix_rules_text): each alone and together,
// what is left as it is and why, and on every row the rules tavro reads
// from the fixed file and a second fix that changes nothing.
#include "fix/fix.h"

#include "caught_stdout.h"
#include "launch/launch_rules.h"
#include "temp_tree.h"

#include <gtest/gtest.h>
#include <utility>

namespace {

using Rules = std::vector<std::pair<std::string, std::string>>;

// The rules tavro's own load_rules reads from the text.
Rules loaded(const std::string &text)
{
    TempDir dir;
    write_file(dir / "tavro.conf", text);
    LaunchRules rules;
    int result = 0;
    std::string printed = with_stdout_caught([&] { result = load_rules((dir / "tavro.conf").c_str(), &rules); });
    EXPECT_EQ(result, 1);
    Rules found;
    for (int i = 0; i < rules.count; i++)
        found.emplace_back(rules.suffixes[i], rules.launchers[i]);
    free_rules(&rules);
    return found;
}

std::vector<std::string> texts(const std::vector<FixNote> &notes)
{
    std::vector<std::string> found;
    for (const FixNote &note : notes)
        found.push_back(note.text);
    return found;
}

// ASCII text as UTF-16 code units, with no mark.
std::string utf16(const std::string &ascii, bool little_endian)
{
    std::string out;
    for (char c : ascii) {
        out += little_endian ? c : '\0';
        out += little_endian ? '\0' : c;
    }
    return out;
}

std::string line(int n, const std::string &text)
{
    return "tavro.conf: line " + std::to_string(n) + ": " + text;
}

const std::string COMMENT = "\": tavro has no comments, and would read its words as suffixes and launchers";
const std::string STAR = "\": tavro has no wildcards, and a suffix matches the end of a name";
const std::string SWAPPED = "\": the suffix comes first, then its launcher";
const std::string SEPARATED = "\": tavro takes a suffix, white space, then its launcher";
const std::string BOM_GONE =
    "tavro.conf: line 1: removed the byte-order mark (EF BB BF), which tavro would read as the start of the first "
    "suffix";
const std::string PLAIN_TEXT = "; left as it is: save it from the editor as plain text (ASCII or UTF-8)";
const std::string LEFT = ": left as it is";
const std::string GLOB = "\" holds '*' or '?', which tavro takes as itself, not as a wildcard, and what it should be "
                         "is not sure: left as it is";
const std::string SLASH = "\" holds a '/', which no name holds, so it never matches: left as it is";

struct FixCase {
    const char *name;
    std::string input;
    std::vector<CaseChange> case_changes;
    std::string fixed;
    Rules rules;  // what tavro reads from the fixed file
    std::vector<std::string> changed, not_fixed;
};

const std::string NOTEPAD = "# my games\r\n"
                            "*.gpe *\r\n"
                            "nes = /mnt/sd/fceu/fceu.gpe\r\n"
                            "/mnt/sd/gpsp/gpsp.gpe gba\r\n";

const std::string NOTEPAD_FIXED = ".gpe *\r\n"
                                  "nes /mnt/sd/fceu/fceu.gpe\r\n"
                                  "gba /mnt/sd/gpsp/gpsp.gpe\r\n";

const std::vector<std::string> NOTEPAD_CHANGED = {
    line(1, "removed the comment line \"# my games" + COMMENT),
    line(2, "suffix \"*.gpe\" is now \".gpe" + STAR),
    line(3, "removed \"=\" between \"nes\" and \"/mnt/sd/fceu/fceu.gpe" + SEPARATED),
    line(4, "swapped \"/mnt/sd/gpsp/gpsp.gpe gba\" into \"gba /mnt/sd/gpsp/gpsp.gpe" + SWAPPED),
};

const Rules NOTEPAD_RULES = {{".gpe", "*"}, {"nes", "/mnt/sd/fceu/fceu.gpe"}, {"gba", "/mnt/sd/gpsp/gpsp.gpe"}};

std::vector<std::string> with_first(const std::string &first, std::vector<std::string> rest)
{
    rest.insert(rest.begin(), first);
    return rest;
}

const std::string UTF16LE_MARKED = "re-encoded from UTF-16 (little-endian, with a byte-order mark) as UTF-8, which "
                                   "tavro reads";

const FixCase FIX_CASES[] = {
    // Each remedy alone.
    {"Utf8Bom", "\xEF\xBB\xBFgpe *\n", {}, "gpe *\n", {{"gpe", "*"}}, {BOM_GONE}, {}},
    {"Utf16LittleEndianWithBom", "\xFF\xFE" + utf16("gpe *\r\n", true), {}, "gpe *\r\n", {{"gpe", "*"}},
     {"tavro.conf: " + UTF16LE_MARKED}, {}},
    // U+00E9 and U+1F3AE (a surrogate pair) in big-endian order.
    {"Utf16BigEndianWithBomBeyondAscii",
     std::string("\xFE\xFF\x00\xE9\x00.\x00g\xD8\x3C\xDF\xAE\x00 \x00*\x00\n", 18), {},
     "\xC3\xA9.g\xF0\x9F\x8E\xAE *\n",
     {{"\xC3\xA9.g\xF0\x9F\x8E\xAE", "*"}},
     {"tavro.conf: re-encoded from UTF-16 (big-endian, with a byte-order mark) as UTF-8, which tavro reads"}, {}},
    {"Utf16LittleEndianUnmarked", utf16("gpe *\n", true), {}, "gpe *\n", {{"gpe", "*"}},
     {"tavro.conf: re-encoded from UTF-16 (little-endian, without a byte-order mark: every other byte is NUL) as "
      "UTF-8, which tavro reads"},
     {}},
    {"Utf16BigEndianUnmarked", utf16("gpe ./run\n", false), {}, "gpe ./run\n", {{"gpe", "./run"}},
     {"tavro.conf: re-encoded from UTF-16 (big-endian, without a byte-order mark: every other byte is NUL) as "
      "UTF-8, which tavro reads"},
     {}},
    {"CommentLine", "# games\ngpe *\n", {}, "gpe *\n", {{"gpe", "*"}},
     {line(1, "removed the comment line \"# games" + COMMENT)}, {}},
    {"CommentLinesKeepCrlfAroundThem", "gpe *\r\n  #x y\r\nnes /x\r\n#last", {}, "gpe *\r\nnes /x\r\n",
     {{"gpe", "*"}, {"nes", "/x"}},
     {line(2, "removed the comment line \"  #x y" + COMMENT), line(4, "removed the comment line \"#last" + COMMENT)},
     {}},
    {"CommentShownEscaped", "#\ttab\x1b[31m\r\ngpe *", {}, "gpe *", {{"gpe", "*"}},
     {line(1, "removed the comment line \"#\\x09tab\\x1b[31m" + COMMENT)}, {}},
    // 600 bytes would stop tavro's reading: as a comment they go.
    {"LongCommentLine", "#" + std::string(600, 'c') + "\ngpe *\n", {}, "gpe *\n", {{"gpe", "*"}},
     {line(1, "removed the comment line \"#" + std::string(59, 'c') + "... (601 bytes)" + COMMENT)}, {}},
    {"Equals", "nes = /x\n", {}, "nes /x\n", {{"nes", "/x"}},
     {line(1, "removed \"=\" between \"nes\" and \"/x" + SEPARATED)}, {}},
    {"ColonWithTabs", "nes\t:\t/x\n", {}, "nes\t/x\n", {{"nes", "/x"}},
     {line(1, "removed \":\" between \"nes\" and \"/x" + SEPARATED)}, {}},
    // The CR stays: without it the line would read as a comment.
    {"SeparatorAfterALoneCr", "# x \r = /y\n", {}, "# x \r /y\n", {{"#", "x"}},
     {line(1, "removed \"=\" between \"x\" and \"/y" + SEPARATED)},
     {line(1, "\"#\" begins like a comment, but its line holds a carriage return without a line feed, so where it "
              "ends is not sure" +
              LEFT),
      line(1, "the last token \"/y\" has no partner" + LEFT)}},
    {"StarDot", "*.gpe *\n", {}, ".gpe *\n", {{".gpe", "*"}}, {line(1, "suffix \"*.gpe\" is now \".gpe" + STAR)}, {}},
    {"StarWithoutDot", "*gpe *\n", {}, "gpe *\n", {{"gpe", "*"}}, {line(1, "suffix \"*gpe\" is now \"gpe" + STAR)},
     {}},
    {"SwappedKeepsItsWhiteSpace", "/mnt/sd/gpsp/gpsp.gpe \t gba\n", {}, "gba \t /mnt/sd/gpsp/gpsp.gpe\n",
     {{"gba", "/mnt/sd/gpsp/gpsp.gpe"}},
     {line(1, "swapped \"/mnt/sd/gpsp/gpsp.gpe gba\" into \"gba /mnt/sd/gpsp/gpsp.gpe" + SWAPPED)}, {}},
    {"SwappedThenStar", "/x/gpsp.gpe *.gba\n", {}, ".gba /x/gpsp.gpe\n", {{".gba", "/x/gpsp.gpe"}},
     {line(1, "swapped \"/x/gpsp.gpe *.gba\" into \"*.gba /x/gpsp.gpe" + SWAPPED),
      line(1, "suffix \"*.gba\" is now \".gba" + STAR)},
     {}},
    {"CaseChange", "gpe *\nnes /x\n", {{1, "NES"}}, "gpe *\nNES /x\n", {{"gpe", "*"}, {"NES", "/x"}},
     {line(2, "rule 2's suffix \"nes\" is now \"NES\", as the card's names spell it: tavro matches case")}, {}},
    // The remedies together, as Notepad makes the file.
    {"NotepadUtf16", "\xFF\xFE" + utf16(NOTEPAD, true), {}, NOTEPAD_FIXED, NOTEPAD_RULES,
     with_first("tavro.conf: " + UTF16LE_MARKED, NOTEPAD_CHANGED), {}},
    {"NotepadUtf8", "\xEF\xBB\xBF" + NOTEPAD, {}, NOTEPAD_FIXED, NOTEPAD_RULES, with_first(BOM_GONE, NOTEPAD_CHANGED),
     {}},
    // The case change counts the fixed file's rules: rule 2 is "nes".
    {"NotepadWithCaseChange", NOTEPAD, {{1, "NES"}},
     ".gpe *\r\nNES /mnt/sd/fceu/fceu.gpe\r\ngba /mnt/sd/gpsp/gpsp.gpe\r\n",
     {{".gpe", "*"}, {"NES", "/mnt/sd/fceu/fceu.gpe"}, {"gba", "/mnt/sd/gpsp/gpsp.gpe"}},
     {NOTEPAD_CHANGED[0], NOTEPAD_CHANGED[1], NOTEPAD_CHANGED[2],
      line(3, "rule 2's suffix \"nes\" is now \"NES\", as the card's names spell it: tavro matches case"),
      NOTEPAD_CHANGED[3]},
     {}},
    // The comment's five words would pair "*.gpe" as a launcher, and "="
    // would pair "*" with the swapped path: both go first.
    {"CommentBeforePairing", "# games for the gp2x\n*.gpe *\n", {}, ".gpe *\n", {{".gpe", "*"}},
     {line(1, "removed the comment line \"# games for the gp2x" + COMMENT),
      line(2, "suffix \"*.gpe\" is now \".gpe" + STAR)},
     {}},
    {"SeparatorBeforePairing", "gpe = *\n/x/nes.gpe nes\n", {}, "gpe *\nnes /x/nes.gpe\n",
     {{"gpe", "*"}, {"nes", "/x/nes.gpe"}},
     {line(1, "removed \"=\" between \"gpe\" and \"*" + SEPARATED),
      line(2, "swapped \"/x/nes.gpe nes\" into \"nes /x/nes.gpe" + SWAPPED)},
     {}},
    // Rules that were right keep their bytes and their order.
    {"RightRulesKept", "gpe  ./run.gpe\n# x\n*.nes /n\nGBA\t/g\n", {}, "gpe  ./run.gpe\n.nes /n\nGBA\t/g\n",
     {{"gpe", "./run.gpe"}, {".nes", "/n"}, {"GBA", "/g"}},
     {line(2, "removed the comment line \"# x" + COMMENT), line(3, "suffix \"*.nes\" is now \".nes" + STAR)}, {}},
    {"NothingToFix", "gpe *\r\nnes /x", {}, "gpe *\r\nnes /x", {{"gpe", "*"}, {"nes", "/x"}}, {}, {}},
    {"Empty", "", {}, "", {}, {}, {}},
};

void PrintTo(const FixCase &c, std::ostream *os)
{
    *os << c.name;
}

class FixRules : public testing::TestWithParam<FixCase> {};

TEST_P(FixRules, FixesWhatIsSureAndSaysSo)
{
    const FixCase &c = GetParam();
    RulesFix fix = fix_rules_text(c.input, c.case_changes);
    EXPECT_EQ(fix.fixed, c.fixed);
    EXPECT_EQ(texts(fix.changed), c.changed);
    EXPECT_EQ(texts(fix.not_fixed), c.not_fixed);
    EXPECT_EQ(loaded(fix.fixed), c.rules);
}

TEST_P(FixRules, FixingTheFixedFileChangesNothing)
{
    const FixCase &c = GetParam();
    RulesFix fix = fix_rules_text(c.input, c.case_changes);
    for (const std::vector<CaseChange> &changes : {c.case_changes, std::vector<CaseChange>{}}) {
        RulesFix again = fix_rules_text(fix.fixed, changes);
        EXPECT_EQ(again.fixed, fix.fixed);
        EXPECT_EQ(texts(again.changed), std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(Remedies, FixRules, testing::ValuesIn(FIX_CASES),
                         [](const testing::TestParamInfo<FixCase> &info) { return std::string(info.param.name); });

const std::string TOO_LONG(512, 'a');
const std::string TEN_PAIRS = "a 1\nb 2\nc 3\nd 4\ne 5\nf 6\ng 7\nh 8\ni 9\nj 10\n";
const Rules TEN_RULES = {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}, {"e", "5"},
                         {"f", "6"}, {"g", "7"}, {"h", "8"}, {"i", "9"}, {"j", "10"}};

// What the fixer leaves, with the reason; each file stays byte for byte
// (their `fixed` is the input).
const FixCase LEFT_CASES[] = {
    {"Utf16OddLength", std::string("\xFF\xFEg\0p\0e", 7), {}, "", {}, {},
     {"tavro.conf: is UTF-16 (little-endian, with a byte-order mark) of an odd length, 7 bytes" + PLAIN_TEXT}},
    // tavro reads the bytes as they are: a mark and "g", and a launcher that
    // begins with a NUL.
    {"Utf16UnpairedSurrogate", std::string("\xFF\xFEg\0\n\0\x00\xD8p\0", 10), {}, "", {{"\xFF\xFEg", ""}}, {},
     {"tavro.conf: is UTF-16 (little-endian, with a byte-order mark) with an unpaired surrogate on line 2" +
      PLAIN_TEXT}},
    {"Utf16LowSurrogateFirst", std::string("\xFE\xFF\xDC\x00\xD8\x00", 6), {}, "", {}, {},
     {"tavro.conf: is UTF-16 (big-endian, with a byte-order mark) with an unpaired surrogate on line 1" + PLAIN_TEXT}},
    {"Utf16HoldingNul", std::string("\xFE\xFF\0a\0\0", 6), {}, "", {}, {},
     {"tavro.conf: is UTF-16 (big-endian, with a byte-order mark) that holds U+0000 on line 1" + PLAIN_TEXT}},
    // Not every other byte NUL: 8-bit text with a NUL in it.
    {"NulBytes", std::string("# x\n*.gpe\0 *\n", 13), {{0, "GPE"}}, "", {{"#", "x"}, {"*.gpe", "*"}}, {},
     {"tavro.conf: holds NUL bytes (the first on line 2) and is not UTF-16 text that can be told for sure" +
          PLAIN_TEXT,
      "tavro.conf: rule 1's suffix not made \"GPE\": the file is left as it is"}},
    // Past the tenth pair nothing is mended: tavro never reads it.
    {"ElevenPairs", TEN_PAIRS + "/k/l k\n", {}, "", TEN_RULES, {},
     {line(11, "1 pair is past the tenth from here on; tavro reads ten: left as it is")}},
    {"TwentyFirstToken", TEN_PAIRS + "*.k\n", {}, "", TEN_RULES, {},
     {line(11, "the last token \"*.k\" is past the tenth pair, where tavro stops" + LEFT)}},
    {"LoneLastToken", "gpe *\nnes\n", {}, "", {{"gpe", "*"}}, {},
     {line(2, "the last token \"nes\" has no partner" + LEFT)}},
    // After a word without its partner, the pairs are one off: the path
    // paired with "*.snes" is not swapped.
    {"MissingLauncher", "gpe\nnes /x\n*.snes /y\n", {}, "", {{"gpe", "nes"}, {"/x", "*.snes"}}, {},
     {line(1, "\"gpe\" ends its line without a launcher: tavro takes \"nes\" from line 2 as its launcher, and pairs "
              "the words after it one off; none of them is mended" +
              LEFT),
      line(2, "suffix \"/x" + SLASH), line(3, "the last token \"/y\" has no partner" + LEFT)}},
    {"TokenTooLong", "gpe *\n" + TOO_LONG + " /x\n*.nes /y\n", {}, "", {{"gpe", "*"}}, {},
     {line(2, "a token of 512 bytes, more than 511, \"" + std::string(60, 'a') + "... (512 bytes)" +
                  "\": tavro stops reading there, and loses every pair from it on" + LEFT)}},
    {"NeverWins", ".gpe *\nx.gpe /y\n.gpe /z\n", {}, "", {{".gpe", "*"}, {"x.gpe", "/y"}, {".gpe", "/z"}}, {},
     {line(2, "rule 2 \"x.gpe /y\" never wins: rule 1 \".gpe *\" on line 1 matches every name it matches, and which "
              "one is meant is not sure" +
              LEFT),
      line(3, "rule 3 \".gpe /z\" never wins: rule 1 \".gpe *\" on line 1 has the same suffix, and which one is "
              "meant is not sure" +
              LEFT)}},
    {"GlobsNotSure", "g*e *\n*.g?e /a\n* /b\n**.gpe /c\n", {}, "",
     {{"g*e", "*"}, {"*.g?e", "/a"}, {"*", "/b"}, {"**.gpe", "/c"}}, {},
     {line(1, "suffix \"g*e" + GLOB), line(2, "suffix \"*.g?e" + GLOB), line(3, "suffix \"*" + GLOB),
      line(4, "suffix \"**.gpe" + GLOB)}},
    // Both words a path, or "*" as the launcher: which is the suffix is
    // not sure.
    {"SlashesNotSwapped", "/a /b\n/a/b *\n", {}, "", {{"/a", "/b"}, {"/a/b", "*"}}, {},
     {line(1, "suffix \"/a" + SLASH), line(2, "suffix \"/a/b" + SLASH)}},
    // Swapped, the file would begin with a UTF-16 mark.
    {"MarkNotMovedToTheStart", "/bin/x \xFF\xFE\n", {}, "", {{"/bin/x", "\xFF\xFE"}}, {},
     {line(1, "suffix \"/bin/x" + SLASH)}},
    // Without its comment, the file would begin with a UTF-16 mark.
    {"MarkUnderAComment", "# x\n\xFE\xFFgpe *\n# y\n", {}, "", {{"#", "x"}, {"\xFE\xFFgpe", "*"}, {"#", "y"}}, {},
     {line(2, "begins with the bytes of a byte-order mark, which would begin the file once the comment lines above "
              "it go: the file is left as it is")}},
    {"CommentWithLoneCr", "#x\rgpe *\n", {}, "", {{"#x", "gpe"}}, {},
     {line(1, "\"#x\" begins like a comment, but its line holds a carriage return without a line feed, so where it "
              "ends is not sure" +
              LEFT),
      line(1, "the last token \"*\" has no partner" + LEFT)}},
    {"HashAfterWords", "gpe * # the games\n", {}, "", {{"gpe", "*"}, {"#", "the"}}, {},
     {line(1, "\"#\" follows other words on its line: tavro has no comments and reads it as a suffix or a launcher; "
              "left as it is, as it may be one"),
      line(1, "the last token \"games\" has no partner" + LEFT)}},
    {"SeparatorNotBetween", "= gpe\nnes = = /x\n", {}, "", {{"=", "gpe"}, {"nes", "="}, {"=", "/x"}}, {},
     {line(1, "\"=\" does not stand alone between two words, so it may not be a separator: tavro reads it as a suffix "
              "or a launcher; left as it is"),
      line(2, "\"=\" does not stand alone between two words, so it may not be a separator: tavro reads it as a suffix "
              "or a launcher; left as it is"),
      line(2, "\"=\" does not stand alone between two words, so it may not be a separator: tavro reads it as a suffix "
              "or a launcher; left as it is"),
      line(2, "rule 3 \"= /x\" never wins: rule 1 \"= gpe\" on line 1 has the same suffix, and which one is meant "
              "is not sure" +
              LEFT)}},
    {"CaseChangesNotApplied", "gpe *\n", {{0, "gpx"}, {5, "X"}, {0, "gpe"}}, "", {{"gpe", "*"}}, {},
     {"tavro.conf: no rule 6 to give the suffix \"X\": the fixed file has 1 rule; not applied",
      line(1, "rule 1's suffix \"gpe\" differs from \"gpx\" in more than case: not applied")}},
};

class LeftAsItIs : public testing::TestWithParam<FixCase> {};

TEST_P(LeftAsItIs, KeepsTheFileAndSaysWhy)
{
    const FixCase &c = GetParam();
    RulesFix fix = fix_rules_text(c.input, c.case_changes);
    EXPECT_EQ(fix.fixed, c.input);
    EXPECT_EQ(texts(fix.changed), std::vector<std::string>{});
    EXPECT_EQ(texts(fix.not_fixed), c.not_fixed);
    EXPECT_EQ(loaded(fix.fixed), c.rules);
}

INSTANTIATE_TEST_SUITE_P(Problems, LeftAsItIs, testing::ValuesIn(LEFT_CASES),
                         [](const testing::TestParamInfo<FixCase> &info) { return std::string(info.param.name); });

}  // namespace
