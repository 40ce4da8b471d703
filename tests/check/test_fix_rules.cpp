// tavro.conf's sure remedies (fix_rules_text): each alone and together,
// what is left as it is and why, and on every row the rules tavro reads
// from the fixed file and a second fix that changes nothing.
#include "fix/fix.h"

#include "caught_stdout.h"
#include "filed_names.h"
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

// The fix's lines as words, each held to be about the line its words
// name ("tavro.conf: line N: "), where they name one.
std::vector<std::string> texts(const std::vector<FixNote> &notes)
{
    std::vector<std::string> found;
    for (const FixNote &note : notes) {
        if (note.text.rfind("tavro.conf: line ", 0) == 0) {
            EXPECT_EQ(note.facts.line, std::stoi(note.text.substr(std::string("tavro.conf: line ").size())))
                << note.text;
        }
        found.push_back(note.text);
    }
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

// What the check says of each problem, which the fixer's line begins
// with; then what the fixer did, or why not.
std::string comment(int n, const std::string &token)
{
    return line(n, "\"" + token +
                       "\" begins like a comment, but tavro has no comments: its words are read as suffixes and "
                       "launchers, and every pair after them shifts");
}
std::string separator(int n, const std::string &token)
{
    return line(n, "\"" + token +
                       "\" between words is no separator to tavro: it is read as a suffix or a launcher of its own, "
                       "and every pair after it shifts");
}
std::string glob(int n, int rule, const std::string &suffix, const std::string &launcher)
{
    return line(n, "rule " + std::to_string(rule) + " \"" + suffix + " " + launcher +
                       "\": a suffix is matched literally, so \"" + suffix +
                       "\" matches only names that end in it, star included");
}
std::string slash(int n, int rule, const std::string &suffix, const std::string &launcher)
{
    return line(n, "rule " + std::to_string(rule) + " \"" + suffix + " " + launcher +
                       "\": its suffix holds a \"/\", which no name does, so tavro never matches it");
}
std::string removed(const std::string &line_text)
{
    return ": removed the line \"" + line_text + "\"";
}
std::string between(const std::string &before, const std::string &after)
{
    return ": removed it, from between \"" + before + "\" and \"" + after + "\"";
}
std::string star_gone(const std::string &suffix)
{
    return ": its suffix is now \"" + suffix + "\"";
}
std::string swapped(const std::string &into)
{
    return ": swapped the pair into \"" + into + "\"";
}
std::string lone(int n, const std::string &token)
{
    return line(n, "last token \"" + token + "\" has no partner; tavro ignores it") +
           ": left as it is, since what its partner should be is not sure";
}

const std::string MARK = "tavro.conf: starts with a byte-order mark (EF BB BF, as Notepad writes it); tavro takes it "
                         "as the start of rule 1's suffix, which then matches no name";
const std::string MARK_GONE = MARK + ": removed it";
const std::string UTF16 = "tavro.conf: is UTF-16 (Notepad's \"Unicode\"); tavro reads one byte a character, so its rules come out as nonsense and on the console no file starts";
const std::string NUL = "tavro.conf: holds zero bytes (NUL); tavro reads one byte a character, so its rules come out as nonsense and on the console no file starts";
const std::string PLAIN_TEXT = ": save it from the editor as plain text (ASCII or UTF-8)";
const std::string LEFT = ": left as it is, since ";
const std::string LONE_CR = LEFT + "its line holds a carriage return without a line feed, so where it ends is not sure";
const std::string NOT_BETWEEN = LEFT + "it does not stand alone between two words of its line";
const std::string NOT_SURE = LEFT + "what it should be is not sure";
const std::string WHICH_ONE = LEFT + "which one is meant is not sure";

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

// Once the comment line goes, "*.gpe *" is rule 1.
const std::vector<std::string> NOTEPAD_CHANGED = {
    comment(1, "#") + removed("# my games"),
    glob(2, 1, "*.gpe", "*") + star_gone(".gpe"),
    separator(3, "=") + between("nes", "/mnt/sd/fceu/fceu.gpe"),
    slash(4, 3, "/mnt/sd/gpsp/gpsp.gpe", "gba") + swapped("gba /mnt/sd/gpsp/gpsp.gpe"),
};

const Rules NOTEPAD_RULES = {{".gpe", "*"}, {"nes", "/mnt/sd/fceu/fceu.gpe"}, {"gba", "/mnt/sd/gpsp/gpsp.gpe"}};

std::vector<std::string> with_first(const std::string &first, std::vector<std::string> rest)
{
    rest.insert(rest.begin(), first);
    return rest;
}

std::string reencoded(const char *form)
{
    return std::string(": re-encoded it from UTF-16 (") + form + ") as UTF-8";
}

const FixCase FIX_CASES[] = {
    // Each remedy alone.
    {"Utf8Bom", "\xEF\xBB\xBFgpe *\n", {}, "gpe *\n", {{"gpe", "*"}}, {MARK_GONE}, {}},
    {"Utf16LittleEndianWithBom", "\xFF\xFE" + utf16("gpe *\r\n", true), {}, "gpe *\r\n", {{"gpe", "*"}},
     {UTF16 + reencoded("little-endian, with a byte-order mark")}, {}},
    // U+00E9 and U+1F3AE (a surrogate pair) in big-endian order.
    {"Utf16BigEndianWithBomBeyondAscii",
     std::string("\xFE\xFF\x00\xE9\x00.\x00g\xD8\x3C\xDF\xAE\x00 \x00*\x00\n", 18), {},
     "\xC3\xA9.g\xF0\x9F\x8E\xAE *\n",
     {{"\xC3\xA9.g\xF0\x9F\x8E\xAE", "*"}},
     {UTF16 + reencoded("big-endian, with a byte-order mark")}, {}},
    // Without a mark the check sees the NUL bytes.
    {"Utf16LittleEndianUnmarked", utf16("gpe *\n", true), {}, "gpe *\n", {{"gpe", "*"}},
     {NUL + reencoded("little-endian, without a byte-order mark: every other byte is NUL")}, {}},
    {"Utf16BigEndianUnmarked", utf16("gpe ./run\n", false), {}, "gpe ./run\n", {{"gpe", "./run"}},
     {NUL + reencoded("big-endian, without a byte-order mark: every other byte is NUL")}, {}},
    // A mark before the UTF-16 and one inside it: both go.
    {"MarksAroundUtf16", "\xEF\xBB\xBF\xFF\xFE\xFF\xFE" + utf16("gpe *\n", true), {}, "gpe *\n", {{"gpe", "*"}},
     {MARK_GONE, UTF16 + reencoded("little-endian, with a byte-order mark"), MARK_GONE}, {}},
    {"CommentLine", "# games\ngpe *\n", {}, "gpe *\n", {{"gpe", "*"}}, {comment(1, "#") + removed("# games")}, {}},
    {"CommentLinesKeepCrlfAroundThem", "gpe *\r\n  #x y\r\nnes /x\r\n#last", {}, "gpe *\r\nnes /x\r\n",
     {{"gpe", "*"}, {"nes", "/x"}}, {comment(2, "#x") + removed("  #x y"), comment(4, "#last") + removed("#last")},
     {}},
    {"CommentShownEscaped", "#\ttab\x1b[31m\r\ngpe *", {}, "gpe *", {{"gpe", "*"}},
     {comment(1, "#") + removed("#\\x09tab\\x1b[31m")}, {}},
    // 600 bytes would stop tavro's reading: as a comment they go.
    {"LongCommentLine", "#" + std::string(600, 'c') + "\ngpe *\n", {}, "gpe *\n", {{"gpe", "*"}},
     {comment(1, "#" + std::string(59, 'c') + "... (601 bytes)") +
      removed("#" + std::string(59, 'c') + "... (601 bytes)")},
     {}},
    // Behind a byte-order mark, as tavro reads the line.
    {"CommentBehindAMark", "\xEF\xBB\xBF# x\ngpe *\n", {}, "gpe *\n", {{"gpe", "*"}},
     {MARK_GONE, comment(1, "\\u{FEFF}#") + removed("\\u{FEFF}# x")}, {}},
    {"Equals", "nes = /x\n", {}, "nes /x\n", {{"nes", "/x"}}, {separator(1, "=") + between("nes", "/x")}, {}},
    {"ColonWithTabs", "nes\t:\t/x\n", {}, "nes\t/x\n", {{"nes", "/x"}}, {separator(1, ":") + between("nes", "/x")},
     {}},
    // The CR stays: without it the line would read as a comment. To its
    // owner's editor the "=" begins a line of its own.
    {"SeparatorAfterALoneCr", "# x \r = /y\n", {}, "# x \r /y\n", {{"#", "x"}},
     {separator(1, "=") + between("x", "/y")}, {comment(1, "#") + LONE_CR, lone(1, "/y")}},
    {"StarDot", "*.gpe *\n", {}, ".gpe *\n", {{".gpe", "*"}}, {glob(1, 1, "*.gpe", "*") + star_gone(".gpe")}, {}},
    {"StarWithoutDot", "*gpe *\n", {}, "gpe *\n", {{"gpe", "*"}}, {glob(1, 1, "*gpe", "*") + star_gone("gpe")}, {}},
    {"SwappedKeepsItsWhiteSpace", "/mnt/sd/gpsp/gpsp.gpe \t gba\n", {}, "gba \t /mnt/sd/gpsp/gpsp.gpe\n",
     {{"gba", "/mnt/sd/gpsp/gpsp.gpe"}},
     {slash(1, 1, "/mnt/sd/gpsp/gpsp.gpe", "gba") + swapped("gba /mnt/sd/gpsp/gpsp.gpe")}, {}},
    {"SwappedThenStar", "/x/gpsp.gpe *.gba\n", {}, ".gba /x/gpsp.gpe\n", {{".gba", "/x/gpsp.gpe"}},
     {slash(1, 1, "/x/gpsp.gpe", "*.gba") + swapped("*.gba /x/gpsp.gpe") + ", then dropped the star: \".gba /x/gpsp.gpe\""},
     {}},
    {"CaseChange", "gpe *\nnes /x\n", {{1, "NES"}}, "gpe *\nNES /x\n", {{"gpe", "*"}, {"NES", "/x"}},
     {line(2, "rule 2 \"nes /x\": its suffix is now \"NES\", as the card's names spell it: tavro compares suffixes "
              "case and all")},
     {}},
    // The remedies together, as Notepad makes the file.
    {"NotepadUtf16", "\xFF\xFE" + utf16(NOTEPAD, true), {}, NOTEPAD_FIXED, NOTEPAD_RULES,
     with_first(UTF16 + reencoded("little-endian, with a byte-order mark"), NOTEPAD_CHANGED), {}},
    {"NotepadUtf8", "\xEF\xBB\xBF" + NOTEPAD, {}, NOTEPAD_FIXED, NOTEPAD_RULES,
     {MARK_GONE, comment(1, "\\u{FEFF}#") + removed("\\u{FEFF}# my games"), NOTEPAD_CHANGED[1], NOTEPAD_CHANGED[2],
      NOTEPAD_CHANGED[3]},
     {}},
    // The case change counts the fixed file's rules: rule 2 is "nes".
    {"NotepadWithCaseChange", NOTEPAD, {{1, "NES"}},
     ".gpe *\r\nNES /mnt/sd/fceu/fceu.gpe\r\ngba /mnt/sd/gpsp/gpsp.gpe\r\n",
     {{".gpe", "*"}, {"NES", "/mnt/sd/fceu/fceu.gpe"}, {"gba", "/mnt/sd/gpsp/gpsp.gpe"}},
     {NOTEPAD_CHANGED[0], NOTEPAD_CHANGED[1], NOTEPAD_CHANGED[2],
      line(3, "rule 2 \"nes /mnt/sd/fceu/fceu.gpe\": its suffix is now \"NES\", as the card's names spell it: tavro "
              "compares suffixes case and all"),
      NOTEPAD_CHANGED[3]},
     {}},
    // The comment's five words would pair "*.gpe" as a launcher, and "="
    // would pair "*" with the swapped path: both go first.
    {"CommentBeforePairing", "# games for the gp2x\n*.gpe *\n", {}, ".gpe *\n", {{".gpe", "*"}},
     {comment(1, "#") + removed("# games for the gp2x"), glob(2, 1, "*.gpe", "*") + star_gone(".gpe")}, {}},
    {"SeparatorBeforePairing", "gpe = *\n/x/nes.gpe nes\n", {}, "gpe *\nnes /x/nes.gpe\n",
     {{"gpe", "*"}, {"nes", "/x/nes.gpe"}},
     {separator(1, "=") + between("gpe", "*"), slash(2, 2, "/x/nes.gpe", "nes") + swapped("nes /x/nes.gpe")}, {}},
    // Rules that were right keep their bytes and their order.
    {"RightRulesKept", "gpe  ./run.gpe\n# x\n*.nes /n\nGBA\t/g\n", {}, "gpe  ./run.gpe\n.nes /n\nGBA\t/g\n",
     {{"gpe", "./run.gpe"}, {".nes", "/n"}, {"GBA", "/g"}},
     {comment(2, "#") + removed("# x"), glob(3, 2, "*.nes", "/n") + star_gone(".nes")}, {}},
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
const std::string WHOLE_FILE = ": left as it is, with the whole file: line 2 begins with the bytes of a byte-order "
                               "mark, which would begin the file once the comment lines above it go";
const std::string RTF_WHOLE_FILE = ": left as it is, with the whole file: line 2 begins as RTF does, and would begin "
                                   "the file once the comment lines above it go";

// What the fixer leaves, with the reason; each file stays byte for byte
// (their `fixed` is the input).
const FixCase LEFT_CASES[] = {
    {"Utf16OddLength", std::string("\xFF\xFEg\0p\0e", 7), {}, "", {}, {},
     {UTF16 + LEFT + "it is UTF-16 (little-endian, with a byte-order mark) of an odd length, 7 bytes" + PLAIN_TEXT}},
    // tavro reads the bytes as they are: a mark and "g", and a launcher that
    // begins with a NUL.
    {"Utf16UnpairedSurrogate", std::string("\xFF\xFEg\0\n\0\x00\xD8p\0", 10), {}, "", {{"\xFF\xFEg", ""}}, {},
     {UTF16 + LEFT + "it is UTF-16 (little-endian, with a byte-order mark) with an unpaired surrogate on line 2" +
      PLAIN_TEXT}},
    {"Utf16LowSurrogateFirst", std::string("\xFE\xFF\xDC\x00\xD8\x00", 6), {}, "", {}, {},
     {UTF16 + LEFT + "it is UTF-16 (big-endian, with a byte-order mark) with an unpaired surrogate on line 1" +
      PLAIN_TEXT}},
    {"Utf16HoldingNul", std::string("\xFE\xFF\0a\0\0", 6), {}, "", {}, {},
     {UTF16 + LEFT + "it is UTF-16 (big-endian, with a byte-order mark) that holds U+0000 on line 1" + PLAIN_TEXT}},
    // Not every other byte NUL: 8-bit text with a NUL in it.
    {"NulBytes", std::string("# x\n*.gpe\0 *\n", 13), {{0, "GPE"}}, "", {{"#", "x"}, {"*.gpe", "*"}}, {},
     {NUL + LEFT + "it holds NUL bytes (the first on line 2) and is not UTF-16 text that can be told for sure" +
          PLAIN_TEXT,
      "tavro.conf: rule 1's suffix not made \"GPE\": the file is left as it is"}},
    // Past the tenth pair nothing is mended: tavro never reads it.
    {"ElevenPairs", TEN_PAIRS + "/k/l k\n", {}, "", TEN_RULES, {},
     {"tavro.conf: 1 pair is past the tenth; tavro ignores it: line 11 \"/k/l k\": left as it is, since which ten "
      "pairs tavro should read is not sure"}},
    {"TwentyFirstToken", TEN_PAIRS + "*.k\n", {}, "", TEN_RULES, {},
     {line(11, "last token \"*.k\" is past the tenth pair; tavro ignores it: left as it is, since which ten pairs "
               "tavro should read is not sure")}},
    {"LoneLastToken", "gpe *\nnes\n", {}, "", {{"gpe", "*"}}, {}, {lone(2, "nes")}},
    // After a word without its partner, the pairs are one off: the path
    // paired with "*.snes" is not swapped.
    {"MissingLauncher", "gpe\nnes /x\n*.snes /y\n", {}, "", {{"gpe", "nes"}, {"/x", "*.snes"}}, {},
     {slash(2, 2, "/x", "*.snes") + LEFT +
          "the words are paired one off from line 1 on, where \"gpe\" ends its line without its launcher",
      lone(3, "/y")}},
    {"TokenTooLong", "gpe *\n" + TOO_LONG + " /x\n*.nes /y\n", {}, "", {{"gpe", "*"}}, {},
     {line(2, "token 3 has 512 bytes, more than 511; tavro stops reading there") + NOT_SURE,
      line(2, "pair 2 \"" + std::string(60, 'a') + "... (512 bytes) /x\" is lost") + LEFT +
          "the token that stops reading is",
      line(3, "pair 3 \"*.nes /y\" is lost") + LEFT + "the token that stops reading is"}},
    {"NeverWins", ".gpe *\nx.gpe /y\n.gpe /z\n", {}, "", {{".gpe", "*"}, {"x.gpe", "/y"}, {".gpe", "/z"}}, {},
     {line(2, "rule 2 \"x.gpe /y\" never wins: rule 1 \".gpe *\" matches every name it matches") + WHICH_ONE,
      line(3, "rule 3 \".gpe /z\" never wins: rule 1 \".gpe *\" has the same suffix") + WHICH_ONE}},
    {"GlobsNotSure", "g*e *\n*.g?e /a\n* /b\n**.gpe /c\n", {}, "",
     {{"g*e", "*"}, {"*.g?e", "/a"}, {"*", "/b"}, {"**.gpe", "/c"}}, {},
     {glob(1, 1, "g*e", "*") + NOT_SURE, glob(2, 2, "*.g?e", "/a") + NOT_SURE, glob(3, 3, "*", "/b") + NOT_SURE,
      glob(4, 4, "**.gpe", "/c") + NOT_SURE}},
    // Both words a path, or "*" as the launcher: which is the suffix is
    // not sure.
    {"SlashesNotSwapped", "/a /b\n/a/b *\n", {}, "", {{"/a", "/b"}, {"/a/b", "*"}}, {},
     {slash(1, 1, "/a", "/b") + LEFT + "its launcher holds a \"/\" too, so which word is the suffix is not sure",
      slash(2, 2, "/a/b", "*") + LEFT + "its launcher \"*\" may be the suffix of a rule that lacks its own launcher"}},
    // Swapped, the file would begin with a UTF-16 mark.
    {"MarkNotMovedToTheStart", "/bin/x \xFF\xFE\n", {}, "", {{"/bin/x", "\xFF\xFE"}}, {},
     {slash(1, 1, "/bin/x", "\\xff\\xfe") + LEFT +
      "a word of it would be taken for a comment, a separator, a byte-order mark or RTF where it lands"}},
    // Swapped or without its star, the file would begin as RTF.
    {"RtfNotMovedToTheStart", "/bin/x {\\rtf1\n", {}, "", {{"/bin/x", "{\\rtf1"}}, {},
     {slash(1, 1, "/bin/x", "{\\rtf1") + LEFT +
      "a word of it would be taken for a comment, a separator, a byte-order mark or RTF where it lands"}},
    {"StarBeforeRtf", "*{\\RTF.gpe *\n", {}, "", {{"*{\\RTF.gpe", "*"}}, {},
     {glob(1, 1, "*{\\RTF.gpe", "*") + NOT_SURE}},
    // Without its comment, the file would begin with a UTF-16 mark: every
    // problem is left with the whole file.
    {"MarkUnderAComment", "# x\n\xFE\xFFgpe *\n# y\n", {}, "", {{"#", "x"}, {"\xFE\xFFgpe", "*"}, {"#", "y"}}, {},
     {comment(1, "#") + WHOLE_FILE, comment(3, "#") + WHOLE_FILE,
      line(3, "rule 3 \"# y\" never wins: rule 1 \"# x\" has the same suffix") + WHOLE_FILE}},
    // Without its comment, the file would begin as RTF, which the next
    // check would take it for: the whole file is left.
    {"RtfUnderAComment", "# x\n{\\rtf1 gpe *\n", {}, "", {{"#", "x"}, {"{\\rtf1", "gpe"}}, {},
     {comment(1, "#") + RTF_WHOLE_FILE, line(2, "last token \"*\" has no partner; tavro ignores it") + RTF_WHOLE_FILE}},
    {"CommentWithLoneCr", "#x\rgpe *\n", {}, "", {{"#x", "gpe"}}, {}, {comment(1, "#x") + LONE_CR, lone(1, "*")}},
    // A "#" after other words is no comment start, and tavro reads it as
    // a launcher: the check finds nothing wrong with it, nor the fixer.
    {"HashAfterWords", "gpe * # the games\n", {}, "", {{"gpe", "*"}, {"#", "the"}}, {}, {lone(1, "games")}},
    {"SeparatorNotBetween", "= gpe\nnes = = /x\n", {}, "", {{"=", "gpe"}, {"nes", "="}, {"=", "/x"}}, {},
     {separator(1, "=") + NOT_BETWEEN, separator(2, "=") + NOT_BETWEEN, separator(2, "=") + NOT_BETWEEN,
      line(2, "rule 3 \"= /x\" never wins: rule 1 \"= gpe\" has the same suffix") + WHICH_ONE}},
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


// What --fix leaves so that no file that starts today changes launcher
// and no rule comes to never win, and what it leaves past the word that
// shifts the pairs: the card's names decide where they are given.
struct StartsCase {
    const char *name;
    std::string input;
    std::vector<std::string> names;
    std::string fixed;
    std::vector<std::string> changed, not_fixed;
};

const std::string NESTER = "/mnt/sd/nester/nester.gpe nes\nnes /mnt/sd/fceu/fceu.gpe\n";
const std::string VIEWER = "*.txt /mnt/sd/old/viewer.gpe\ntxt /mnt/sd/apps/reader.gpe\n";
const std::string NOT_TODAY = ": left as it is, since removing ";

const StartsCase STARTS_CASES[] = {
    // Swapped, "nes" would take every name of rule 2, whatever the card.
    {"SwapThatWouldShadowARule", NESTER, {}, NESTER, {},
     {slash(1, 1, "/mnt/sd/nester/nester.gpe", "nes") + LEFT +
      "swapped into \"nes /mnt/sd/nester/nester.gpe\", rule 2 \"nes /mnt/sd/fceu/fceu.gpe\" would never win: rule 1 "
      "\"nes /mnt/sd/nester/nester.gpe\" would have the same suffix"}},
    {"StarThatWouldMoveAFileThatStarts", VIEWER, {"a.txt", "b.doc"}, VIEWER, {},
     {glob(1, 1, "*.txt", "/mnt/sd/old/viewer.gpe") + LEFT +
      "with its suffix \".txt\" it would change what starts today: a.txt starts with rule 2 \"txt "
      "/mnt/sd/apps/reader.gpe\" today, and would start with rule 1 \".txt /mnt/sd/old/viewer.gpe\""}},
    // No .txt file on the card: nothing that starts moves.
    {"StarThatMovesNothingThatStarts", VIEWER, {"b.doc", "notxt"},
     ".txt /mnt/sd/old/viewer.gpe\ntxt /mnt/sd/apps/reader.gpe\n",
     {glob(1, 1, "*.txt", "/mnt/sd/old/viewer.gpe") + star_gone(".txt")}, {}},
    {"SwapThatWouldMoveAFileThatStarts", "/mnt/sd/x/x.gpe ba\na /mnt/sd/y.gpe\n", {"game.gba"},
     "/mnt/sd/x/x.gpe ba\na /mnt/sd/y.gpe\n", {},
     {slash(1, 1, "/mnt/sd/x/x.gpe", "ba") + LEFT +
      "swapped into \"ba /mnt/sd/x/x.gpe\" it would change what starts today: game.gba starts with rule 2 \"a "
      "/mnt/sd/y.gpe\" today, and would start with rule 1 \"ba /mnt/sd/x/x.gpe\""}},
    // After "gpe" without its launcher the pairs are one off: the "="
    // stays, and with it the rule "= /bin/cat" tavro reads.
    {"SeparatorPastTheShift", "gpe\nnes /x\ntxt = /bin/cat\n", {}, "gpe\nnes /x\ntxt = /bin/cat\n", {},
     {slash(2, 2, "/x", "txt") + LEFT + "the words are paired one off from line 1 on, where \"gpe\" ends its line "
                                        "without its launcher",
      separator(3, "=") + LEFT + "the words are paired one off from line 1 on, where \"gpe\" ends its line without "
                                 "its launcher"}},
    {"CommentWhoseWordsStartAFile", "gpe *\n# txt files\ntxt /bin/cat\n", {"myfiles", "a.gpe"},
     "gpe *\n# txt files\ntxt /bin/cat\n", {},
     {comment(2, "#") + NOT_TODAY + "the line would change what starts today: myfiles starts with rule 3 \"files "
                                    "txt\" today, and would get no rule",
      line(3, "last token \"/bin/cat\" has no partner; tavro ignores it") +
          ": left as it is, since what its partner should be is not sure"}},
    // The cuts are made up to the first that would change what starts
    // today; from there on, none.
    {"CutsUpToTheFirstThatWouldChangeAStart", "# x\nnes = /x\ngpe *\n# y\n.b /b\n", {"a.y"},
     "nes = /x\ngpe *\n# y\n.b /b\n", {comment(1, "#") + removed("# x")},
     {separator(2, "=") + NOT_TODAY + "it would change what starts today: a.y starts with rule 5 \"y .b\" today, and "
                                      "would get no rule",
      slash(2, 2, "/x", "gpe") + LEFT + "nothing is cut or mended from line 2 on, where a cut would change what starts "
                                        "today",
      glob(3, 3, "*", "#") + LEFT + "nothing is cut or mended from line 2 on, where a cut would change what starts "
                                    "today",
      comment(4, "#") + LEFT + "nothing is cut or mended from line 2 on, where a cut would change what starts today",
      lone(5, "/b")}},
    // Read as it is, "=" is the launcher of the .nes files, and starts
    // nothing: the fix gives them the one written after it.
    {"SeparatorAsTheLauncherStartsNothing", "nes = /mnt/sd/fceu/fceu.gpe\n", {"mario.nes"},
     "nes /mnt/sd/fceu/fceu.gpe\n", {separator(1, "=") + between("nes", "/mnt/sd/fceu/fceu.gpe")}, {}},
};

void PrintTo(const StartsCase &c, std::ostream *os)
{
    *os << c.name;
}

class KeepsWhatStarts : public testing::TestWithParam<StartsCase> {};

TEST_P(KeepsWhatStarts, LeavesWhatWouldChangeAndSaysWhy)
{
    const StartsCase &c = GetParam();
    NameEnds names = filed_names(c.input, c.names);
    RulesFix fix = fix_rules_text(c.input, {}, names);
    EXPECT_EQ(fix.fixed, c.fixed);
    EXPECT_EQ(texts(fix.changed), c.changed);
    EXPECT_EQ(texts(fix.not_fixed), c.not_fixed);
    RulesFix again = fix_rules_text(fix.fixed, {}, filed_names(fix.fixed, c.names));
    EXPECT_EQ(again.fixed, fix.fixed);
}

INSTANTIATE_TEST_SUITE_P(Cards, KeepsWhatStarts, testing::ValuesIn(STARTS_CASES),
                         [](const testing::TestParamInfo<StartsCase> &info) { return std::string(info.param.name); });

// A file of 50 separators: the first twenty remedies by line, then how
// many more; the fixed file has them all.
TEST(FixRules, ItsLinesAreBoundedAndCounted)
{
    std::string text;
    for (int i = 0; i < 50; i++)
        text += "n" + std::to_string(i) + " = /x\n";
    RulesFix fix = fix_rules_text(text, {});
    ASSERT_EQ(fix.changed.size(), FIX_LINES_MOST);
    EXPECT_EQ(fix.more_changed, 50 - FIX_LINES_MOST);
    for (size_t i = 0; i < fix.changed.size(); i++)
        EXPECT_EQ(fix.changed[i].facts.line, static_cast<int>(i) + 1);
    EXPECT_EQ(fix.fixed.find(" = "), std::string::npos);
    EXPECT_EQ(fix_rules_text(text, {}, NameEnds(), 1000).changed.size(), 50u);
}

}  // namespace

// --- the rule added for programs no rule takes -------------------------------

// Added only where the new last pair surely takes the programs and only
// them: whole pairs with room for one more, nothing left that shifts
// them, no suffix that takes a program or would but for case.
TEST(ProgramRule, IsAddedOnlyWhereItSurelyStartsThePrograms)
{
    const std::vector<std::string> programs = {"tetris.gpe", "pico.gpe"};
    struct Case {
        const char *what;
        std::string fixed;
        std::vector<std::string> names;
        size_t count;
        std::string rule;
    };
    std::string ten;
    for (int i = 0; i < 10; i++)
        ten += "s" + std::to_string(i) + " *\n";
    const Case cases[] = {
        {"the demo rules", "run *\nsh /bin/sh\ntxt /bin/cat\n", programs, 2, "gpe *"},
        {"an empty file", "", programs, 2, "gpe *"},
        {"names in capitals", "run *\n", {"TETRIS.GPE"}, 1, "GPE *"},
        {"two spellings", "run *\n", {"a.gpe", "b.GPE"}, 2, ""},
        {"more programs than were kept", "run *\n", programs, 3, ""},
        {"ten rules already", ten, programs, 2, ""},
        {"a lone last token", "run *\nsh\n", programs, 2, ""},
        {"a comment left", "# mine\nrun *\n", programs, 2, ""},
        {"a separator left", "run = *\n", programs, 2, ""},
        {"a suffix that takes them", "pe *\n", programs, 2, ""},
        {"one that would but for case", "PE *\n", programs, 2, ""},
        {"a glob left", "x*y *\n", programs, 2, ""},
        {"rich text", "{\\rtf1 run *}\n", programs, 2, ""},
        {"no programs", "run *\n", {}, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(program_rule(c.fixed, c.names, c.count), c.rule);
    }
    EXPECT_EQ(with_line("run *\r\nsh /bin/sh", "gpe *"), "run *\r\nsh /bin/sh\r\ngpe *\r\n");
    EXPECT_EQ(with_line("run *\n", "gpe *"), "run *\ngpe *\n");
}

// A launcher given its place on the card is written there; one already
// there is no change to make, nor to tell.
TEST(FixLaunchers, WritesAPlaceOnlyWhereItDiffers)
{
    const std::string text = "nes /fceu/fceu.gpe\n";
    LauncherChange moved;
    moved.launcher = "/fceu/fceu.gpe";
    moved.to = "/mnt/sd/fceu/fceu.gpe";
    moved.found = "fceu/fceu.gpe";
    moved.kind = "rules.card_top";
    RulesFix fix = fix_rules_text(text, {}, NameEnds(), FIX_LINES_MOST, {moved});
    EXPECT_EQ(fix.fixed, "nes /mnt/sd/fceu/fceu.gpe\n");
    EXPECT_EQ(fix.changed.size(), 1u);

    LauncherChange same = moved;
    same.launcher = same.to;
    RulesFix again = fix_rules_text(fix.fixed, {}, NameEnds(), FIX_LINES_MOST, {same});
    EXPECT_EQ(again.fixed, fix.fixed);
    EXPECT_EQ(texts(again.changed), std::vector<std::string>{});
}
