#include "fix_check.h"

#include "filed_names.h"
#include "fix/fix.h"
#include "rules_check.h"
#include "rules/rules_reading.h"

#include <cstdio>
#include <cstdlib>

namespace {

struct Line {
    std::string bytes;  // with its LF, when it has one
    std::vector<std::string> words;
    bool lone_cr = false;  // a CR that, past any more CRs, meets no LF
};

bool is_white(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::vector<Line> lines_of(const std::string &text)
{
    std::vector<Line> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        Line line;
        line.bytes = text.substr(start, end - start);
        std::string word;
        for (size_t i = 0; i <= line.bytes.size(); i++) {
            if (i < line.bytes.size() && !is_white(line.bytes[i])) {
                word += line.bytes[i];
                continue;
            }
            if (!word.empty())
                line.words.push_back(word);
            word.clear();
        }
        size_t cr = line.bytes.find('\r');
        while (cr != std::string::npos && !line.lone_cr) {
            size_t after = line.bytes.find_first_not_of('\r', cr);
            line.lone_cr = after != std::string::npos && line.bytes[after] != '\n';
            cr = after == std::string::npos ? after : line.bytes.find('\r', after);
        }
        lines.push_back(line);
        start = end;
    }
    return lines;
}

bool separator(const std::string &word)
{
    return word == "=" || word == ":";
}

bool starts_with(const std::string &text, const char *start)
{
    return text.compare(0, std::char_traits<char>::length(start), start) == 0;
}

bool starts_with_mark(const std::string &text)
{
    return starts_with(text, "\xEF\xBB\xBF") || starts_with(text, "\xFF\xFE") || starts_with(text, "\xFE\xFF");
}

// A word a remedy may leave where it may be taken for a comment, a
// separator, a byte-order mark or RTF (in any case): the fixer neither
// moves nor makes one.
bool plain(const std::string &word)
{
    std::string start = word.substr(0, 5);
    for (char &c : start)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return !word.empty() && word[0] != '#' && !separator(word) && !starts_with_mark(word) && start != "{\\rtf";
}

bool holds(const std::string &word, const char *bytes)
{
    return word.find_first_of(bytes) != std::string::npos;
}

// What the C string functions see of a word: up to its first NUL.
std::string as_c(const std::string &word)
{
    return word.substr(0, word.find('\0'));
}

bool ends_with(const std::string &text, const std::string &end)
{
    return end.size() <= text.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Bytes that are not plain 8-bit text, which the fixer re-encodes or
// leaves alone.
bool not_plain_text(const std::string &text)
{
    return starts_with_mark(text) || text.find('\0') != std::string::npos;
}

std::string printable(const std::string &bytes)
{
    std::string out;
    for (unsigned char c : bytes) {
        char hex[8];
        snprintf(hex, sizeof hex, c >= 0x20 && c < 0x7f && c != '\\' ? "%c" : "\\x%02x", c);
        out += hex;
    }
    return out.size() > 300 ? out.substr(0, 300) + "..." : out;
}

bool comment(const Line &line)
{
    return !line.words.empty() && line.words[0][0] == '#' && !line.lone_cr;
}

// Whether the text would begin with a byte-order mark, or as RTF,
// without its comment lines: then the fixer leaves it all.
bool mark_under_comments(const std::string &text)
{
    std::string rest;
    for (const Line &line : lines_of(text))
        if (!comment(line))
            rest += line.bytes;
    return starts_with_mark(rest) || starts_with(rest, "{\\rtf");
}

// The token after token i of the reading, or null at the end.
const RulesToken *next_token(const RulesReading &r, size_t i)
{
    return i + 1 < r.read_kept() ? &r.read_token(i + 1) : nullptr;
}

// A pair tavro takes as a rule, whether or not an earlier one shadows it.
bool read_as_rule(const RulesReading &r, size_t k)
{
    TokenFate fate = r.as_read.pair_fate(k);
    return fate == FATE_READ || fate == FATE_SHADOWED;
}

// Whether w[i] is a separator alone between two words of its line.
bool lone_separator(const std::vector<std::string> &w, size_t i)
{
    return i > 0 && i + 1 < w.size() && separator(w[i]) && !separator(w[i - 1]) && !separator(w[i + 1]);
}

// The line (from 1) of the suffix from which the words are paired one
// off once every comment line and separator is gone: among the first ten
// pairs, before a token too long, the first whose suffix ends its line
// while its launcher does not; past the last line when none.
size_t shift_line(const std::vector<Line> &lines)
{
    struct Word {
        size_t line;
        bool last;
        size_t size;
    };
    std::vector<Word> words;
    for (size_t n = 0; n < lines.size() && words.size() <= TOKENS_READ; n++) {
        if (comment(lines[n]))
            continue;
        std::vector<size_t> kept;
        for (size_t i = 0; i < lines[n].words.size(); i++)
            if (!lone_separator(lines[n].words, i))
                kept.push_back(i);
        for (size_t j = 0; j < kept.size(); j++)
            words.push_back({n + 1, j + 1 == kept.size(), lines[n].words[kept[j]].size()});
    }
    for (size_t k = 0; 2 * k + 1 < words.size() && k < static_cast<size_t>(MAX_RULES); k++) {
        if (words[2 * k].size > static_cast<size_t>(LONGEST_TOKEN) ||
            words[2 * k + 1].size > static_cast<size_t>(LONGEST_TOKEN))
            break;
        if (words[2 * k].last && !words[2 * k + 1].last)
            return words[2 * k].line;
    }
    return lines.size() + 1;
}

// What the fixer mends, looked for in a plain text: "" when none is left.
// Past the word that shifts the pairs it mends nothing.
std::string fixable_problem(const std::string &text)
{
    std::vector<Line> lines = lines_of(text);
    size_t shift = shift_line(lines);
    for (size_t n = 0; n < lines.size() && n + 1 < shift; n++) {
        const std::vector<std::string> &w = lines[n].words;
        if (comment(lines[n]))
            return "line " + std::to_string(n + 1) + " is a comment";
        for (size_t i = 1; i + 1 < w.size(); i++)
            if (lone_separator(w, i))
                return "line " + std::to_string(n + 1) + " has a separator between two words";
    }
    // The pairs tavro reads, each with the suffix a mend would give it:
    // swapped, then its star gone; none from one whose suffix ends its
    // line while its launcher does not: past it the words are paired one
    // off.
    RulesReading r = read_rules_text(text);
    std::vector<std::string> now, mended;
    std::vector<std::string> problems;
    bool shifted = false;
    for (size_t k = 0; k < r.as_read.pairs() && read_as_rule(r, k); k++) {
        const RulesToken &s = r.read_token(2 * k), &l = r.read_token(2 * k + 1);
        const RulesToken *after = next_token(r, 2 * k + 1);
        // Past the word that shifts the pairs once the comments and
        // separators are gone, the fixer keeps those too, and mends nothing.
        shifted = shifted || (s.line != l.line && after != nullptr && after->line == l.line) ||
                  static_cast<size_t>(s.line) > shift || (static_cast<size_t>(s.line) == shift && s.last_on_line);
        if (shifted) {
            now.push_back(s.text);
            mended.push_back(s.text);
            problems.push_back("");
            continue;
        }
        std::string pair = "pair " + std::to_string(k + 1) + " \"" + printable(s.text + " " + l.text) + "\"";
        std::string suffix = s.text, problem;
        if (holds(s.text, "/") && !holds(l.text, "/") && l.text != "*" && plain(s.text) && plain(l.text)) {
            suffix = l.text;
            problem = pair + " is swapped";
        }
        std::string rest = suffix.substr(std::min<size_t>(1, suffix.size()));
        if (suffix.size() > 1 && suffix[0] == '*' && !holds(rest, "*?/") && plain(rest)) {
            suffix = rest;
            problem = problem.empty() ? pair + " has a suffix with a leading '*'" : problem;
        }
        now.push_back(s.text);
        mended.push_back(suffix);
        problems.push_back(problem);
    }
    // A mend is left where, with every mend made, it makes a rule never
    // win that wins without it, but for case (which the case remedy may
    // change): an earlier suffix ends the rule's.
    auto lower = [](std::string word) {
        for (char &c : word)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return word;
    };
    auto shadowed = [&](const std::vector<std::string> &suffixes, size_t j) {
        for (size_t i = 0; i < j; i++)
            if (ends_with(lower(as_c(suffixes[j])), lower(as_c(suffixes[i]))))
                return true;
        return false;
    };
    for (size_t k = 0; k < problems.size(); k++) {
        if (problems[k].empty())
            continue;
        std::vector<std::string> without = mended;
        without[k] = now[k];
        bool shadows = false;
        for (size_t j = 0; j < mended.size(); j++)
            shadows = shadows || (!holds(mended[j], "/") && shadowed(mended, j) && !shadowed(without, j));
        if (!shadows)
            return problems[k];
    }
    return "";
}

// A line as its owner wrote a rule, which the fixer must leave alone:
// two words, a suffix no remedy touches and a launcher.
bool right_line(const Line &line)
{
    const std::vector<std::string> &w = line.words;
    return w.size() == 2 && plain(w[0]) && plain(w[1]) && w[0][0] != '*' && !holds(w[0], "/*?");
}

std::string right_lines_kept(const std::string &text, const std::string &fixed)
{
    std::vector<Line> fixed_lines = lines_of(fixed);
    size_t at = 0;
    int n = 0;
    for (const Line &line : lines_of(text)) {
        n++;
        if (!right_line(line))
            continue;
        while (at < fixed_lines.size() && fixed_lines[at].bytes != line.bytes)
            at++;
        if (at == fixed_lines.size())
            return "line " + std::to_string(n) + " [" + printable(line.bytes) + "] was right, and is not kept in order";
        at++;
    }
    return "";
}

// Fixing the fixed file is the identity, and says so.
std::string fix_is_done(const RulesFix &fix, const std::vector<CaseChange> &changes)
{
    RulesFix again = fix_rules_text(fix.fixed, changes);
    if (again.fixed != fix.fixed)
        return "fixing the fixed file changes it to [" + printable(again.fixed) + "]";
    if (!again.changed.empty())
        return "fixing the fixed file says: " + again.changed[0].text;
    return "";
}

// The suffixes of the rules tavro reads.
std::vector<std::string> suffixes(const std::string &text)
{
    RulesReading r = read_rules_text(text);
    std::vector<std::string> found;
    for (size_t k = 0; k < r.as_read.pairs() && read_as_rule(r, k); k++)
        found.push_back(r.read_token(2 * k).text);
    return found;
}

// Every rule's suffix in capitals, as a walk of a card might ask.
std::vector<CaseChange> capitals(const std::vector<std::string> &suffixes)
{
    std::vector<CaseChange> changes;
    for (size_t k = 0; k < suffixes.size(); k++) {
        std::string upper = suffixes[k];
        for (char &c : upper)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        changes.push_back({static_cast<int>(k), upper});
    }
    return changes;
}

// Every rule's launcher the check may find written as a PC sees the card
// (from the top, or with a "\\") given a place on the card.
std::vector<LauncherChange> card_places(const std::string &text)
{
    RulesReading r = read_rules_text(text);
    std::vector<LauncherChange> changes;
    for (size_t k = 0; k < r.as_read.pairs() && read_as_rule(r, k); k++) {
        const std::string &launcher = r.read_token(2 * k + 1).text;
        if (launcher.empty() || launcher[0] == '#' || (launcher[0] != '/' && !holds(launcher, "\\")))
            continue;
        LauncherChange change;
        change.rule = static_cast<int>(k);
        change.launcher = r.read_token(2 * k + 1).text;
        change.to = "/mnt/sd/l" + std::to_string(k);
        change.found = "l" + std::to_string(k);
        change.kind = "rules.launcher_card_top";
        changes.push_back(change);
    }
    return changes;
}

// The launchers of the rules tavro reads.
std::vector<std::string> launchers(const std::string &text)
{
    RulesReading r = read_rules_text(text);
    std::vector<std::string> found;
    for (size_t k = 0; k < r.as_read.pairs() && read_as_rule(r, k); k++)
        found.push_back(r.read_token(2 * k + 1).text);
    return found;
}

// The line a fix's line names in its words, "tavro.conf: line N: ", or 0.
int named_line(const std::string &text)
{
    const std::string about = "tavro.conf: line ";
    if (text.compare(0, about.size(), about) != 0)
        return 0;
    size_t end = text.find(": ", about.size());
    return end == std::string::npos ? -1 : std::atoi(text.substr(about.size(), end - about.size()).c_str());
}

// Each line of the fix whose words name a line is about that line; one
// about the whole file may still point at the line where it shows.
std::string lines_agree(const RulesFix &fix)
{
    for (const std::vector<FixNote> *notes : {&fix.changed, &fix.not_fixed})
        for (const FixNote &note : *notes)
            if (int named = named_line(note.text); named != 0 && note.facts.line != named)
                return "a line of the fix is about line " + std::to_string(note.facts.line) + ": " + note.text;
    return "";
}


// The names of the input, one a line after the marker, as a card's names
// are: neither empty nor longer than 255 bytes, without NUL or "/".
std::vector<std::string> names_of(const std::string &input)
{
    std::vector<std::string> names;
    size_t marker = input.find(NAMES_MARKER);
    if (marker == std::string::npos)
        return names;
    std::string rest = input.substr(marker + NAMES_MARKER.size()) + "\n";
    size_t start = 0;
    for (size_t end; (end = rest.find_first_of(std::string("\n\0", 2), start)) != std::string::npos; start = end + 1) {
        std::string name = rest.substr(start, std::min<size_t>(end - start, 255));
        if (!name.empty() && name.find('/') == std::string::npos)
            names.push_back(name);
    }
    return names;
}

// A launcher that can be a program, as --fix counts them: not empty, nor
// a lone "=" or ":".
bool may_start(const std::string &launcher)
{
    return !launcher.empty() && launcher != "=" && launcher != ":";
}

// Every name that starts with the old text's rules (as tavro reads them:
// its second reading, held to load_rules by check_rules_input) starts
// with the same launcher with the fixed text's; and a second fix that
// knows the names changes nothing.
std::string starts_kept(const std::string &text, const std::vector<std::string> &names)
{
    RulesFix fix = fix_rules_text(text, {}, filed_names(text, names));
    RulesTable before = rules_of(read_rules_text(text), false), after = rules_of(read_rules_text(fix.fixed), false);
    char command[COMMAND_BUFFER_SIZE];
    for (const std::string &name : names) {
        int was = match_rule(name.c_str(), &before.rules, command);
        if (was < 0 || !may_start(before.rules.launchers[was]))
            continue;
        int now = match_rule(name.c_str(), &after.rules, command);
        if (now < 0 || std::string(after.rules.launchers[now]) != before.rules.launchers[was])
            return "name [" + printable(name) + "] starts with [" + printable(before.rules.launchers[was]) +
                   "], and the fixed file [" + printable(fix.fixed) + "] gives it " +
                   (now < 0 ? std::string("no rule") : "[" + printable(after.rules.launchers[now]) + "]");
    }
    if (fix_rules_text(fix.fixed, {}, filed_names(fix.fixed, names)).fixed != fix.fixed)
        return "with the names, fixing the fixed file [" + printable(fix.fixed) + "] changes it";
    return "";
}

std::string check_fix(const std::string &text)
{
    RulesFix fix = fix_rules_text(text, {});
    if ((fix.fixed != text) != !fix.changed.empty())
        return fix.changed.empty() ? "the fix changes bytes and says nothing of it"
                                   : "the fix says it changed the file, and did not: " + fix.changed[0].text;
    if (std::string p = lines_agree(fix); !p.empty())
        return p;
    if (std::string p = fix_is_done(fix, {}); !p.empty())
        return p;
    // Rich text is no rules file its owner wrote as such: left whole.
    if (starts_with(text, "{\\rtf")) {
        if (fix.fixed != text || fix.not_fixed.empty())
            return "the fix changes an RTF file, or does not say it left it";
        return "";
    }
    if (starts_with(fix.fixed, "{\\rtf"))
        return "the fix makes the file begin as RTF: [" + printable(fix.fixed) + "]";
    if (not_plain_text(fix.fixed) || mark_under_comments(fix.fixed)) {
        if (fix.fixed != text || fix.not_fixed.empty())
            return "the fixed file is not plain text, and the fix does not say it left it";
        return "";
    }
    // RTF, as TextEdit saves it: its plain text is not sure, and the fixer
    // leaves it all, saying so.
    if (starts_with(text, "{\\rtf")) {
        if (fix.fixed != text || fix.not_fixed.empty())
            return "an RTF file is changed, or the fix does not say it left it";
        return "";
    }
    if (std::string p = fixable_problem(fix.fixed); !p.empty())
        return "in the fixed file [" + printable(fix.fixed) + "], " + p;
    if (std::string p = check_rules_input(reinterpret_cast<const uint8_t *>(fix.fixed.data()), fix.fixed.size());
        !p.empty())
        return "the fixed file: " + p;
    if (!not_plain_text(text)) {
        if (std::string p = right_lines_kept(text, fix.fixed); !p.empty())
            return p;
        if (rules_diff(text, fix.fixed).empty() != (fix.fixed == text))
            return "the diff is empty for files that differ, or not for the same";
    }
    std::vector<CaseChange> changes = capitals(suffixes(fix.fixed));
    RulesFix respelled = fix_rules_text(text, changes);
    if (std::string p = fix_is_done(respelled, changes); !p.empty())
        return "with every suffix in capitals, " + p;
    std::vector<std::string> got = suffixes(respelled.fixed);
    for (size_t k = 0; k < changes.size(); k++)
        if (k >= got.size() || got[k] != changes[k].suffix)
            return "rule " + std::to_string(k + 1) + " did not get its capitals";
    // Every launcher given its place on the card: each rule has it, the
    // suffixes are the fix's, and fixing again changes nothing.
    std::vector<LauncherChange> places = card_places(fix.fixed);
    RulesFix placed = fix_rules_text(text, {}, NameEnds(), FIX_LINES_MOST, places);
    if (suffixes(placed.fixed) != suffixes(fix.fixed))
        return "with every launcher on the card, the suffixes are not the fix's: [" + printable(placed.fixed) + "]";
    // A launcher that is a plain word of its line gets it; no other
    // launcher changes.
    std::vector<std::string> before = launchers(fix.fixed), now = launchers(placed.fixed);
    RulesReading fixed_reading = read_rules_text(fix.fixed);
    if (now.size() != before.size())
        return "with every launcher on the card, the rules are not the fix's: [" + printable(placed.fixed) + "]";
    for (size_t k = 0, c = 0; k < now.size(); k++) {
        bool given = c < places.size() && places[c].rule == static_cast<int>(k);
        const std::string *to = given ? &places[c++].to : nullptr;
        bool plain_word = fixed_reading.read_token(2 * k + 1).kind == TOKEN_PLAIN;
        if (to != nullptr && plain_word ? now[k] != *to : now[k] != before[k] && (to == nullptr || now[k] != *to))
            return "rule " + std::to_string(k + 1) + "'s launcher is [" + printable(now[k]) +
                   "] with every launcher on the card: [" + printable(placed.fixed) + "]";
    }
    // Fixing again writes no launcher anew. It may still drop a star or
    // swap a pair that the first fix left: that fix weighed them against
    // the launchers as they were before it moved them.
    RulesFix again = fix_rules_text(placed.fixed, {}, NameEnds(), FIX_LINES_MOST, places);
    for (const FixNote &note : again.changed)
        if (note.text.find("its launcher is now") != std::string::npos)
            return "with every launcher on the card, fixing the fixed file moves a launcher again: " + note.text;
    return "";
}

}  // namespace

std::string check_fix_input(const uint8_t *data, size_t size)
{
    std::string input(reinterpret_cast<const char *>(data), size);
    std::string text = input.substr(0, input.find(NAMES_MARKER));
    std::string problem = check_fix(text);
    if (problem.empty())
        problem = starts_kept(text, names_of(input));
    return problem.empty() ? "" : problem + "\nrules file: [" + printable(text) + "]";
}
