// The check and the fixer on the same tavro.conf say the same: on every
// text of the fuzz corpus and of the test cards, the check's findings of
// the text and the fixer's lines, held token by token.
//   - A comment line, a separator, a byte-order mark, UTF-16 or NUL bytes
//     the check finds, the fixer names on the same line, as "fixed" where
//     the check calls it fixable and "not fixed" where not, and names no
//     other.
//   - What the fixer leaves wrong in how tavro reads the file (a token
//     too long and the pairs it loses, pairs past the tenth, a last token
//     alone, a suffix with a "/", "*" or "?", a rule that never wins) is
//     what the check finds in the fixed file, line for line; the check
//     finds nothing fixable there; each of these the check finds in the
//     file and calls not fixable, the fixer names as not fixed; each it
//     mends (a pair swapped, a star dropped) the check found and called
//     fixable.
// card_rules/ holds each tavro.conf that the tests of tests/check start
// tavro-check on, a file each, named by the start of its MD5 (temporary
// folders in them written /media/card); a card with a new tavro.conf
// belongs there too.
#include "fix/fix.h"
#include "rules/rules_steps.h"
#include "start/start.h"
#include "write/write.h"

#include "caught_stdout.h"
#include "loaded_rules.h"
#include "temp_tree.h"

#include <algorithm>
#include <dirent.h>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <tuple>

namespace {

const std::set<std::string> WORD_KINDS = {"rules.bom", "rules.utf16", "rules.nul", "rules.comment",
                                          "rules.separator"};
const std::set<std::string> READING_KINDS = {"rules.too_long", "rules.lost", "rules.past_tenth", "rules.lone_token",
                                             "rules.slash",    "rules.glob", "rules.never_wins"};

// A verdict as both tell it: its kind, its line, and whether it is mended.
using Verdict = std::tuple<std::string, int, bool>;
using Verdicts = std::multiset<Verdict>;

// The rules file's bytes of a fuzz input: what comes before the names.
std::string rules_part(const std::string &input)
{
    return input.substr(0, input.find(std::string("\0names\0", 7)));
}


// What the check finds in the text: all its findings of the text, none
// cut for their number, and what it says of each rule, without a walk.
Findings check_findings(const std::string &text)
{
    RulesReading reading = read_rules_text(text);
    TextFix fix = text_fix(text, reading, true);
    Findings found;
    rules_text_findings(text, reading, fix, &found);
    RulesText told;
    told.rules_file = not_rules_reason(reading, false).empty();
    find_shift(reading, &told);
    mend_rules(fix, reading, &told);
    Loaded loaded(text);
    check_rules(&loaded.rules, RuleUses(), "", told, &found);
    return found;
}

Verdicts of_kinds(const Findings &found, const std::set<std::string> &kinds, int below = 1 << 30)
{
    Verdicts verdicts;
    for (const Finding &f : found)
        if (kinds.count(f.facts.kind) && f.facts.line < below)
            verdicts.insert({f.facts.kind, f.facts.line, f.facts.fixable});
    return verdicts;
}

Verdicts of_kinds(const RulesFix &fix, const std::set<std::string> &kinds, int below = 1 << 30)
{
    Verdicts verdicts;
    for (const std::vector<FixNote> *notes : {&fix.changed, &fix.not_fixed})
        for (const FixNote &note : *notes)
            if (kinds.count(note.facts.kind) && note.facts.line < below)
                verdicts.insert({note.facts.kind, note.facts.line, notes == &fix.changed});
    return verdicts;
}

// The check looks at the words of the first twenty tokens only: the
// lines it has looked at whole end before this one, by a split of its
// own at the white space "%s" knows.
int first_line_past_twenty(const std::string &text)
{
    int line = 1;
    size_t tokens = 0;
    bool in_token = false;
    for (char c : text) {
        bool white = c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
        if (!white && !in_token && tokens++ == TOKENS_READ)
            return line;
        in_token = !white;
        line += c == '\n';
    }
    return 1 << 30;
}

// The fixed file's line k is the k-th line of the original that no
// removed comment line took.
std::vector<int> original_lines(const std::string &text, const RulesFix &fix)
{
    std::set<int> removed;
    for (const FixNote &note : fix.changed)
        if (note.facts.kind == "rules.comment")
            removed.insert(note.facts.line);
    std::vector<int> kept;
    int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    for (int line = 1; line <= lines; line++)
        if (!removed.count(line))
            kept.push_back(line);
    return kept;
}

std::string listed(const Verdicts &verdicts)
{
    std::string out;
    for (const Verdict &v : verdicts)
        out += "  " + std::get<0>(v) + " line " + std::to_string(std::get<1>(v)) +
               (std::get<2>(v) ? " fixable\n" : " not fixable\n");
    return out;
}

// Holds the verdicts on one text; adds the kinds the fixer told of to
// *seen.
void hold_verdicts(const std::string &bytes, std::set<std::string> *seen)
{
    RulesFix fix = fix_rules_text(bytes, {}, NameEnds(), SIZE_MAX);  // every line, none cut for their number
    for (const std::vector<FixNote> *notes : {&fix.changed, &fix.not_fixed})
        for (const FixNote &note : *notes)
            seen->insert(note.facts.kind + (notes == &fix.changed ? " fixed" : " not fixed"));
    Findings of_bytes = check_findings(bytes);
    DecodedRules decoded = decode_rules_bytes(bytes);
    if (!decoded.not_sure.empty()) {
        // The fixer leaves the whole file and says why, once for the
        // encoding and a mark before it; the check mends nothing.
        EXPECT_EQ(of_kinds(fix, WORD_KINDS), of_kinds(of_bytes, {"rules.bom", "rules.utf16", "rules.nul"}));
        EXPECT_TRUE(fix.changed.empty());
        for (const Finding &f : of_bytes)
            EXPECT_FALSE(f.facts.fixable) << f.text;
        return;
    }
    // Rich text: the check says that alone (scan_rules_text), and the
    // fixer leaves the whole file, saying so once.
    if (is_rtf(decoded.text)) {
        ASSERT_EQ(fix.not_fixed.size(), 1u);
        EXPECT_EQ(fix.not_fixed[0].facts.kind, "rules.rtf");
        EXPECT_TRUE(fix.changed.empty());
        EXPECT_EQ(fix.fixed, bytes);
        return;
    }
    // Re-encoded from UTF-16, the fixer reads the text the bytes hold, as
    // the check of them once re-encoded does.
    bool utf16 = !decoded.utf16.empty();
    const std::string &text = decoded.text;
    Findings of_text = utf16 ? check_findings(text) : of_bytes;
    Verdicts words = of_kinds(of_text, {"rules.comment", "rules.separator", "rules.bom"}, first_line_past_twenty(text));
    if (utf16) {
        for (const Verdict &v : of_kinds(of_bytes, WORD_KINDS))
            if (std::get<0>(v) != "rules.comment" && std::get<0>(v) != "rules.separator")
                words.insert(v);
    }
    Verdicts fixer_words = of_kinds(fix, WORD_KINDS, first_line_past_twenty(text));
    EXPECT_EQ(fixer_words, words) << "the fixer:\n" << listed(fixer_words) << "the check:\n" << listed(words);

    // The fixed file, as the check reads it, its lines counted as the
    // original's.
    std::vector<int> lines = original_lines(text, fix);
    Verdicts left_in_fixed;
    for (const Finding &f : check_findings(fix.fixed)) {
        EXPECT_FALSE(f.facts.fixable) << "in the fixed file: " << f.text;
        if (READING_KINDS.count(f.facts.kind)) {
            ASSERT_LE(static_cast<size_t>(f.facts.line), lines.size()) << f.text;
            left_in_fixed.insert({f.facts.kind, lines[static_cast<size_t>(f.facts.line) - 1], false});
        }
    }
    Verdicts fixer_reading = of_kinds(fix, READING_KINDS);
    Verdicts fixer_left, fixer_mended;
    for (const Verdict &v : fixer_reading)
        (std::get<2>(v) ? fixer_mended : fixer_left).insert(v);
    EXPECT_EQ(fixer_left, left_in_fixed) << "the fixer:\n"
                                         << listed(fixer_left) << "the check of the fixed file:\n"
                                         << listed(left_in_fixed);
    Verdicts found = of_kinds(of_text, READING_KINDS);
    for (const Verdict &v : found) {
        if (std::get<2>(v))
            continue;
        EXPECT_GE(fixer_left.count(v), found.count(v))
            << std::get<0>(v) << " on line " << std::get<1>(v) << ": not fixable, and the fixer does not say so";
    }
    // A pair is mended as tavro reads it once the cuts are made: after a
    // cut, the check found it paired one off, and that fixable.
    int first_cut = 1 << 30;
    for (const FixNote &note : fix.changed)
        if (note.facts.kind == "rules.comment" || note.facts.kind == "rules.separator")
            first_cut = std::min(first_cut, note.facts.line);
    for (const Verdict &v : fixer_mended) {
        // A star dropped from a suffix that never wins mends its glob.
        bool told = found.count(v) > 0 || std::get<1>(v) >= first_cut ||
                    (std::get<0>(v) == "rules.glob" && found.count({"rules.never_wins", std::get<1>(v), true}));
        EXPECT_TRUE(told) << std::get<0>(v) << " on line " << std::get<1>(v)
                          << ": mended, and the check finds nothing fixable of that kind there";
    }
}

TEST(RulesVerdicts, TheCheckAndTheFixerSayTheSameOfEveryToken)
{
    std::vector<std::string> paths;
    for (const char *dir : {TAVRO_FUZZ_DIR "/seeds", TAVRO_FUZZ_DIR "/regressions", TAVRO_CARD_TEXTS})
        for (const std::string &path : files_in(dir))
            paths.push_back(path);
    std::set<std::string> seen;
    for (const std::string &path : paths) {
        SCOPED_TRACE(path);
        hold_verdicts(rules_part(read_file(path)), &seen);
    }
    // Every verdict, mended and left, is held at least once.
    for (const char *told : {"rules.bom fixed", "rules.utf16 fixed", "rules.nul fixed", "rules.utf16 not fixed",
                             "rules.nul not fixed", "rules.comment fixed", "rules.comment not fixed",
                             "rules.separator fixed", "rules.separator not fixed", "rules.too_long not fixed",
                             "rules.lost not fixed", "rules.past_tenth not fixed", "rules.lone_token not fixed",
                             "rules.slash fixed", "rules.slash not fixed", "rules.glob fixed", "rules.glob not fixed",
                             "rules.never_wins not fixed"})
        EXPECT_TRUE(seen.count(told)) << told;
}

// The example this test was written for: a "=" alone at the start of its
// line, which the check tells and the fixer leaves, in the same words.
TEST(RulesVerdicts, ASeparatorTheFixerLeavesIsTheOneTheCheckTells)
{
    const std::string text = "nes\n= /bin/cat\ntxt /bin/cat\n";
    Findings found = check_findings(text);
    RulesFix fix = fix_rules_text(text, {});
    const std::string verdict = "tavro.conf: line 2: \"=\" between words is no separator to tavro: it is read as a "
                                "suffix or a launcher of its own, and every pair after it shifts";
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found[0].text, verdict + ": delete it");
    EXPECT_FALSE(found[0].facts.fixable);
    ASSERT_FALSE(fix.not_fixed.empty());
    EXPECT_EQ(fix.not_fixed[0].text,
              verdict + ": left as it is, since it does not stand alone between two words of its line");
    EXPECT_EQ(fix.fixed, text);

}

// --fix respells a suffix in the card's view only, from a walk with the
// fixed file's rules: sure where they are these rules.
struct CaseRow {
    const char *what;
    std::string text;
    int rule;  // the rule, counted from 0, whose names end in "GPE"
    std::string mount;
    bool fixable;
    bool replaceable = true;  // the writer would replace tavro.conf
};

const CaseRow CASE_ROWS[] = {
    {"in the card's view", "gpe *\n", 0, "/mnt/card", true},
    {"in this machine's view", "gpe *\n", 0, "", false},
    // Past the tenth pair: the rules tavro reads stay as they are.
    {"a comment --fix cuts after the rules",
     "gpe *\ns1 x\ns2 x\ns3 x\ns4 x\ns5 x\ns6 x\ns7 x\ns8 x\ns9 x\n# games\n", 0, "/mnt/card", true},
    // Other rules, another walk: the check does not know what it finds.
    {"a comment --fix cuts among the rules", "gpe *\n# games\n", 0, "/mnt/card", false},
    {"a rule before it that --fix mends", "*.txt /bin/cat\ngpe *\n", 1, "/mnt/card", false},
    {"a tavro.conf the writer refuses", "gpe *\n", 0, "/mnt/card", false, false},
};

TEST(RulesVerdicts, ACaseWarningIsFixableWhereFixRespellsTheSuffix)
{
    for (const CaseRow &row : CASE_ROWS) {
        SCOPED_TRACE(row.what);
        Findings found;
        RulesText told = scan_rules_text(row.text, row.replaceable, &found);
        Loaded loaded(row.text);
        ASSERT_GT(loaded.rules.count, row.rule);
        RuleUses uses;
        RuleUse &use = uses.by_rule[row.rule];
        use.case_only = "Tetris.GPE";
        use.case_spellings = {{"GPE", false}};
        found.clear();
        check_rules(&loaded.rules, uses, row.mount, told, &found);
        const Finding *cased = nullptr;
        for (const Finding &f : found)
            cased = f.facts.kind == "rules.case" ? &f : cased;
        ASSERT_NE(cased, nullptr);
        EXPECT_EQ(cased->facts.fixable, row.fixable) << cased->text;
        EXPECT_EQ(cased->facts.line, row.rule + 1);
    }
}

// A cut-off run's file the next --fix removes: where it reads tavro.conf
// and may replace it, and the file is one such a run leaves.
TEST(RulesVerdicts, ALeftoverIsFixableWhereFixRemovesIt)
{
    struct Row {
        const char *what;
        bool folder;  // the leftover's name is a folder's
        bool replaceable;
        bool fixable;
    };
    for (const Row &row : {Row{"a plain leftover", false, true, true}, Row{"a folder of that name", true, true, false},
                           Row{"a tavro.conf the writer refuses", false, false, false}}) {
        SCOPED_TRACE(row.what);
        TempDir dir;
        ScopedChdir in(dir.path);
        if (row.folder)
            make_dir(dir / RULES_TEMPORARY);
        else
            write_file(dir / RULES_TEMPORARY, "gpe");
        RulesText told;
        told.fix_reads = true;
        told.replaceable = row.replaceable;
        Findings found;
        check_leftovers(CheckPlaces(), told, &found);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].facts.kind, "start.leftover");
        EXPECT_EQ(found[0].facts.fixable, row.fixable);
    }
}

}  // namespace
