// Mistakes in tavro.conf that start nothing and that the check must name:
// a pair written the wrong way round, "=" or ":" between the words, a "#"
// line behind Notepad's byte-order mark, the file saved under another
// name, and a file that is no rules file at all.
#include "check_run.h"

#include "fixture_trees.h"
#include "fs_images.h"
#include "screen_probe.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

const std::string COMMENT_TAIL = "\" begins like a comment, but tavro has no comments: its words are read as "
                                 "suffixes and launchers, and every pair after them shifts: delete the line";
const std::string BOM_WARNING =
    "warning: tavro.conf: starts with a byte-order mark (EF BB BF, as Notepad writes it); tavro takes it as the "
    "start of rule 1's suffix, which then matches no name: save the file as UTF-8 without a BOM, or as plain ASCII";
const std::string NEVER_MATCHES = "\": its suffix holds a \"/\", which no name does, so tavro never matches it";
const std::string SHIFTED_BY_LINE_1 = "; line 1 of tavro.conf shifts the pairs: mend that first";

std::string separator(int line, const char *mark)
{
    return "warning: tavro.conf: line " + std::to_string(line) + ": \"" + mark +
           "\" between words is no separator to tavro: it is read as a suffix or a launcher of its own, and every "
           "pair after it shifts: delete it";
}

std::vector<std::string> starting_with(const std::vector<std::string> &lines, const std::string &prefix)
{
    std::vector<std::string> found;
    for (const std::string &line : lines)
        if (line.rfind(prefix, 0) == 0)
            found.push_back(line);
    return found;
}

// --- the text of tavro.conf -------------------------------------------

struct TextCase {
    const char *what;
    std::string text;
    std::vector<std::string> warnings;  // exact, in order
};

// A card with one game, a.gba, beside the start files.
const TextCase TEXT_CASES[] = {
    {"a pair written the wrong way round", "/mnt/sd/gpsp/gpsp.gpe gba\n",
     {"warning: rule 1 \"/mnt/sd/gpsp/gpsp.gpe gba" + NEVER_MATCHES +
      "; the pair looks swapped: write \"gba /mnt/sd/gpsp/gpsp.gpe\""}},
    {"a suffix and a launcher that both hold a /", "/mnt/sd/a.gba /mnt/sd/gpsp/gpsp.gpe\n",
     {"warning: rule 1 \"/mnt/sd/a.gba /mnt/sd/gpsp/gpsp.gpe" + NEVER_MATCHES +
      ": write the end of the names it is for, without a folder"}},
    // Swapped, "*" would be the suffix: no name ends in a star either.
    {"a suffix with a / whose file runs itself", "games/a.gba *\n",
     {"warning: rule 1 \"games/a.gba *" + NEVER_MATCHES + ": write the end of the names it is for, without a folder"}},
    // a.gba runs "./=" then, and "./:".
    {"an = between suffix and launcher", "gba = /mnt/sd/gpsp/gpsp.gpe\n",
     {separator(1, "="),
      "warning: tavro.conf: line 1: last token \"/mnt/sd/gpsp/gpsp.gpe\" has no partner; tavro ignores it",
      "warning: rule 1 \"gba =\": \"=\" does not start with \"/\", so tavro looks for it in the folder being browsed, and nowhere else",
      "warning: rule 1 \"gba =\": = is missing"}},
    {"a : between them, on the second line", "run *\ngba : gpsp.gpe\nx y\n",
     {separator(2, ":"), "warning: tavro.conf: line 3: last token \"y\" has no partner; tavro ignores it",
      "warning: rule 2 \"gba :\": \":\" does not start with \"/\", so tavro looks for it in the folder being browsed, and nowhere else",
      "warning: rule 2 \"gba :\": : is missing"}},
    // An = inside a word is part of a suffix or launcher, as tavro reads it.
    {"an = inside a word", "gba= /mnt/sd/gpsp/gpsp.gpe\n", {}},
    {"an = on a line that begins with #", "# gba = gpsp\nrun *\n",
     {"warning: tavro.conf: line 1: \"#" + COMMENT_TAIL}},
    {"a # line behind a byte-order mark", "\xEF\xBB\xBF# my games\ngba /mnt/sd/gpsp/gpsp.gpe\n",
     {BOM_WARNING, "warning: tavro.conf: line 1: \"\\u{FEFF}#" + COMMENT_TAIL,
      "warning: tavro.conf: line 2: last token \"/mnt/sd/gpsp/gpsp.gpe\" has no partner; tavro ignores it"}},
    {"a byte-order mark, a space, then #", "\xEF\xBB\xBF # my\ngba /mnt/sd/gpsp/gpsp.gpe\n",
     {BOM_WARNING, "warning: tavro.conf: line 1: \"#" + COMMENT_TAIL,
      "warning: tavro.conf: line 2: last token \"/mnt/sd/gpsp/gpsp.gpe\" has no partner; tavro ignores it"}},
    {"a byte-order mark, then an =", "\xEF\xBB\xBF= gba\n", {BOM_WARNING, separator(1, "=")}},
    // After a token that shifts the pairs, the advice on a pair would
    // break the file once the shift is mended: the line points at it.
    {"a pair shifted by an =", "nes = /mnt/sd/fceu/fceu.gpe\ngba /mnt/sd/gpsp/gpsp.gpe\n",
     {separator(1, "="),
      "warning: tavro.conf: line 2: last token \"/mnt/sd/gpsp/gpsp.gpe\" has no partner; tavro ignores it",
      "warning: rule 2 \"/mnt/sd/fceu/fceu.gpe gba" + NEVER_MATCHES + SHIFTED_BY_LINE_1}},
    {"a pair shifted by a # line", "# emulators for the console\ngba /mnt/sd/gpsp/gpsp.gpe\nnes /mnt/sd/fceu/fceu.gpe\n",
     {"warning: tavro.conf: line 1: \"#" + COMMENT_TAIL,
      "warning: tavro.conf: line 3: last token \"/mnt/sd/fceu/fceu.gpe\" has no partner; tavro ignores it",
      "warning: rule 4 \"/mnt/sd/gpsp/gpsp.gpe nes" + NEVER_MATCHES + SHIFTED_BY_LINE_1}},
    {"a pair whose own launcher is a :", "/mnt/sd/gpsp/gpsp.gpe : gba\n",
     {separator(1, ":"), "warning: tavro.conf: line 1: last token \"gba\" has no partner; tavro ignores it",
      "warning: rule 1 \"/mnt/sd/gpsp/gpsp.gpe :" + NEVER_MATCHES + SHIFTED_BY_LINE_1}},
    {"a shifted pair with a / in both", "nes = /mnt/sd/a.gba /mnt/sd/gpsp/gpsp.gpe\n",
     {separator(1, "="),
      "warning: rule 2 \"/mnt/sd/a.gba /mnt/sd/gpsp/gpsp.gpe" + NEVER_MATCHES + SHIFTED_BY_LINE_1}},
    // A shift after a pair leaves the advice on it.
    {"a swapped pair before an =", "/mnt/sd/gpsp/gpsp.gpe gba\nnes = fceu.gpe\n",
     {separator(2, "="), "warning: tavro.conf: line 2: last token \"fceu.gpe\" has no partner; tavro ignores it",
      "warning: rule 1 \"/mnt/sd/gpsp/gpsp.gpe gba" + NEVER_MATCHES +
          "; the pair looks swapped: write \"gba /mnt/sd/gpsp/gpsp.gpe\""}},
};

TEST(CheckMistakes, EachMistakeInTheTextIsNamedWithWhatToWrite)
{
    for (const TextCase &c : TEXT_CASES) {
        SCOPED_TRACE(c.what);
        TempDir card;
        add_font(card.path);
        write_file(card / "a.gba", "");
        add_rules(card.path, c.text);
        CheckRun run = run_check({card.path});
        EXPECT_EQ(run.warnings, c.warnings) << run.out;
        EXPECT_EQ(run.exit_code, c.warnings.empty() ? 0 : 1);
    }
}

// A rule that never matches starts nothing: no note on what it would use.
TEST(CheckMistakes, ARuleWithASlashInItsSuffixGetsNoOtherLine)
{
    TempDir card;
    add_font(card.path);
    write_file(card / "a.gba", "");
    add_rules(card.path, "/mnt/sd/gpsp/gpsp.gpe gba\n");
    CheckRun run = run_check({card.path});
    EXPECT_EQ(run.rules, std::vector<std::string>{"rule 1: /mnt/sd/gpsp/gpsp.gpe gba"});
    EXPECT_EQ(run.notes, std::vector<std::string>{}) << run.out;
    EXPECT_EQ(said_of(run, "a.gba"), "no rule");
}

// --- tavro.conf saved under another name -------------------------------

struct NameCase {
    const char *what;
    std::vector<std::string> files;  // beside Vera.ttf, each holding "gba *"
    bool sd;
    std::vector<std::string> warnings, notes;  // notes: tavro.conf's alone
    bool read;                                 // the rules are read
};

const std::string MISSING = "warning: tavro.conf: missing; no file can start: ";
const std::string CASE_APART = " beside it, which the console's FAT card would take for it, but this file system "
                               "tells case apart, so tavro does not find it here";
const std::string WITH_TXT =
    " beside it, with the .txt that Notepad adds and Windows hides, which tavro never opens";
const std::string EXTENSIONS = " (Windows hides the .txt: in Explorer, View > File name extensions shows it)";
const std::string READ_RENAMED = "; its rules are checked below as they will read once it is renamed";
const std::string READ_AS = "note: tavro.conf: spelt Tavro.conf here; the console's FAT ignores case, so tavro "
                            "reads it: checked as tavro.conf";

const NameCase NAME_CASES[] = {
    {"Tavro.conf on this file system", {"Tavro.conf"}, false,
     {MISSING + "Tavro.conf is" + CASE_APART + ": rename it tavro.conf"}, {}, false},
    {"Tavro.conf as the console sees it", {"Tavro.conf"}, true, {}, {READ_AS}, true},
    // A lone .txt is read as it will be once renamed.
    {"tavro.conf.txt", {"tavro.conf.txt"}, false,
     {MISSING + "tavro.conf.txt is" + WITH_TXT + ": rename it tavro.conf" + EXTENSIONS + READ_RENAMED}, {}, true},
    // FAT ignores case, but not the ".txt".
    {"TAVRO.CONF.TXT as the console sees it", {"TAVRO.CONF.TXT"}, true,
     {MISSING + "TAVRO.CONF.TXT is" + WITH_TXT + ": rename it tavro.conf" + EXTENSIONS + READ_RENAMED}, {}, true},
    {"two case variants and a .txt", {"TAVRO.CONF", "Tavro.conf", "tavro.conf.txt"}, false,
     {MISSING + "TAVRO.CONF, Tavro.conf are" + CASE_APART + "; tavro.conf.txt is" + WITH_TXT +
      ": rename one of them tavro.conf" + EXTENSIONS},
     {},
     false},
    {"Tavro.conf beside tavro.conf", {"tavro.conf", "Tavro.conf"}, true, {}, {}, true},
    {"a .txt beside tavro.conf", {"tavro.conf", "tavro.conf.txt"}, false, {}, {}, true},
};

TEST(CheckMistakes, ARulesFileSavedUnderAnotherNameIsNamedAndReadWhereTheConsoleReadsIt)
{
    for (const NameCase &c : NAME_CASES) {
        SCOPED_TRACE(c.what);
        TempDir card;
        add_font(card.path);
        // Run by itself on the console's card: no execute bit needed.
        write_file(card / "a.gba", "", 0755);
        for (const std::string &name : c.files)
            write_file(card / name, "gba *\n");
        CheckRun run = c.sd ? run_check({"--sd", card.path, card.path}) : run_check({card.path});
        EXPECT_EQ(run.warnings, c.warnings) << run.out;
        EXPECT_EQ(starting_with(run.notes, "note: tavro.conf: "), c.notes) << run.out;
        EXPECT_EQ(run.rules, c.read ? std::vector<std::string>{"rule 1: gba *"} : std::vector<std::string>{});
        EXPECT_EQ(said_of(run, "a.gba"), c.read ? "Exec: ./a.gba a.gba" : "no rule") << run.out;
        EXPECT_EQ(run.exit_code, c.warnings.empty() ? 0 : 1);
    }
}

// What tavro prints names the file as it opened it, as tavro.conf.
TEST(CheckMistakes, ACaseVariantReadInItsPlaceIsCheckedAsTavroConf)
{
    TempDir card;
    add_font(card.path);
    write_file(card / "Tavro.conf", "run *\n" + std::string(600, 'x') + " z\n");
    CheckRun run = run_check({"--sd", card.path, card.path});
    EXPECT_EQ(run.warnings,
              (std::vector<std::string>{
                  "warning: tavro prints: Stopped reading 'tavro.conf' at a token longer than 511 bytes.",
                  "warning: tavro.conf: line 2: token 3 has 600 bytes, more than 511; tavro stops reading there",
                  "warning: tavro.conf: line 2: pair 2 \"" + std::string(60, 'x') + "... (600 bytes) z\" is lost"}))
        << run.out;
    EXPECT_EQ(run.rules, std::vector<std::string>{"rule 1: run *"});
}

// fusefat, like the kernel's vfat, opens tavro.conf by any case: the
// check still says how the file is spelt, and reads it.
TEST(CheckMistakes, OnAFatCardTavroConfInCapitalsIsRead)
{
    TempDir work;
    FuseMount card;  // unmounted before work is removed
    MountTrouble trouble;
    std::string image = work / "fat.img";
    if (!make_fat_image(image, &trouble) || !fat_image_put(image, "/Tavro.conf", "gpe *\n", &trouble) ||
        !fat_image_put(image, "/Vera.ttf", read_file(vera_path()), &trouble) ||
        !fat_image_put(image, "/Demo Game.gpe", "game", &trouble) ||
        !mount_fat_image(image, work / "mnt", &card, &trouble))
    {
        if (skip_or_fail(trouble))
            GTEST_SKIP() << trouble.why;
        return;
    }
    CheckRun run = run_check({"--sd", card.dir, card.dir});
    EXPECT_EQ(run.rules, std::vector<std::string>{"rule 1: gpe *"}) << run.out;
    EXPECT_EQ(said_of(run, "Demo Game.gpe"), "Exec: ./Demo Game.gpe Demo Game.gpe") << run.out;
    EXPECT_EQ(starting_with(run.notes, "note: tavro.conf: "), std::vector<std::string>{READ_AS}) << run.out;
    EXPECT_EQ(run.warnings, std::vector<std::string>{}) << run.out;
    EXPECT_EQ(run.exit_code, 0);
}

// --- no rules file at all ---------------------------------------------

// Bytes that no one wrote as rules: the verdict and the problems of the
// text, but nothing on the launchers and suffixes they make, even where a
// rule of them matches every file.
TEST(CheckMistakes, AFileThatIsNoRulesFileGetsNoLineOnItsRules)
{
    std::string noise;
    unsigned state = 12345;
    for (int i = 0; i < 20000; i++) {
        state = state * 1103515245u + 12345u;
        noise += static_cast<char>(state >> 16);
    }
    // "run *", "gpe ./x" in UTF-16: the suffix after the first space starts
    // with a NUL, so that it matches every name.
    static const char UTF16[] = "\xFF\xFEr\0u\0n\0 \0*\0\n\0g\0p\0e\0 \0.\0/\0x\0\n\0";
    struct Case {
        const char *what;
        std::string text;
        const char *verdict;  // the one line on the file as a whole
    };
    const Case cases[] = {
        {"UTF-16", std::string(UTF16, sizeof UTF16 - 1), "warning: tavro.conf: is UTF-16"},
        {"random bytes", noise, "warning: tavro.conf: does not look like a rules file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir card;
        add_font(card.path);
        write_file(card / "a.gpe", "");
        add_rules(card.path, c.text);
        CheckRun run = run_check({card.path});
        ASSERT_FALSE(run.rules.empty()) << run.out;
        EXPECT_EQ(starting_with(run.warnings, c.verdict).size(), 1u) << run.out;
        EXPECT_EQ(starting_with(run.warnings, "warning: rule "), std::vector<std::string>{}) << run.out;
        EXPECT_EQ(starting_with(run.notes, "note: rule "), std::vector<std::string>{}) << run.out;
        EXPECT_EQ(run.exit_code, 1);
        // Ten pairs of twice sixty characters and their lengths at most.
        for (const std::vector<std::string> *part : {&run.rules, &run.files, &run.warnings, &run.notes})
            for (const std::string &line : *part)
                EXPECT_LT(line.size(), 2000u) << line;
    }
}

// --- long tokens -----------------------------------------------------

TEST(CheckMistakes, ALongTokenIsCutWhereverItIsPrinted)
{
    TempDir card;
    add_font(card.path);
    write_file(card / "a.txt", "");
    std::string launcher(511, 'v');
    add_rules(card.path, "txt " + launcher + "\n*" + std::string(99, 's') + " *\n");
    std::string cut = std::string(60, 'v') + "... (511 bytes)";
    std::string glob = "*" + std::string(59, 's') + "... (100 bytes)";
    CheckRun run = run_check({card.path});
    EXPECT_EQ(run.rules, (std::vector<std::string>{"rule 1: txt " + cut, "rule 2: " + glob + " *"}));
    // The folders that lack the launcher are named by the walk.
    const std::string lines[] = {
        "warning: rule 1 \"txt " + cut + "\": \"" + cut +
            "\" does not start with \"/\", so tavro looks for it in the folder being browsed, and nowhere else",
        "warning: rule 2 \"" + glob + " *\": a suffix is matched literally, so \"" + glob +
            "\" matches only names that end in it, star included; write \"" + std::string(60, 's') +
            "... (99 bytes) *\"",
    };
    for (const std::string &line : lines)
        EXPECT_NE(std::find(run.warnings.begin(), run.warnings.end(), line), run.warnings.end())
            << line << "\n" << run.out;
}

}  // namespace
