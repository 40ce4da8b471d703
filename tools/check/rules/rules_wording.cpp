/*
 * Builds the sentences in which the check and the fixer tell of tavro.conf, and makes the few
 * judgements on bytes and tokens that go with them. The functions keep no state: they take tokens,
 * rules or bytes and return words or a verdict. A verdict stops short of the remedy, so that a
 * caller can add its own after it. Those on the file or a token open with about_file or at_line,
 * those on a judged rule with rule_name.
 */
#include "rules/rules_reading.h"

#include "app/browser_texts.h"
#include "screen/screen_drawing.h"
#include "text/text.h"

const char CASE_COUNTS[] = "tavro compares suffixes case and all";

std::string about_file()
{
    return std::string(RULES_FILE) + ": ";
}

std::string at_line(int line)
{
    return about_file() + "line " + std::to_string(line) + ": ";
}

std::string quoted(const RulesToken &token)
{
    // The size goes along because the text of a long token is cut, so its own length would be too
    // small. Both count the marks.
    return quoted(token.read_bytes(), token.size);
}

static std::string pair_words(const RulesToken &suffix, const RulesToken &launcher)
{
    // One pair of quotes holds both words, so each is shortened here and not quoted by itself.
    return "\"" + shortened(suffix.read_bytes(), suffix.size) + " " + shortened(launcher.read_bytes(), launcher.size) +
           "\"";
}

std::string mark_verdict()
{
    return about_file() + "starts with a byte-order mark (EF BB BF, as Notepad writes it); tavro takes it as the "
                          "start of rule 1's suffix, which then matches no name";
}

TextEncoding text_encoding(const std::string &bytes)
{
    size_t marks = leading_marks(bytes);
    // Tested before the NUL bytes, since plain letters in UTF-16 hold them too: "n" is 6E 00. A
    // text with fewer than two bytes after its marks compares unequal.
    if (bytes.compare(marks, 2, "\xFF\xFE") == 0 || bytes.compare(marks, 2, "\xFE\xFF") == 0)
        return TEXT_UTF16;
    return bytes.find('\0') == std::string::npos ? TEXT_8BIT : TEXT_NUL;
}

std::string encoding_verdict(TextEncoding encoding)
{
    return about_file() + (encoding == TEXT_UTF16 ? "is UTF-16 (Notepad's \"Unicode\")" : "holds zero bytes (NUL)") +
           "; tavro reads one byte a character, so its rules come out as nonsense and on the console no file "
           "starts";
}

std::string comment_verdict(const RulesToken &start)
{
    return at_line(start.line) + quoted(start) +
           " begins like a comment, but tavro has no comments: its words are read as suffixes and launchers, and "
           "every pair after them shifts";
}

std::string separator_verdict(const RulesToken &separator)
{
    // The marks are left out so that a separator opening the file is shown as the bare "=" or ":".
    return at_line(separator.line) + quoted(without_marks(separator)) +
           " between words is no separator to tavro: it is read as a suffix or a launcher of its own, and every "
           "pair after it shifts";
}

std::string stop_verdict(const RulesToken &stopper, size_t index)
{
    // index counts from 0 and the words from 1: index 4 is "token 5".
    return at_line(stopper.line) + "token " + std::to_string(index + 1) + " has " + std::to_string(stopper.size) +
           " bytes, more than " + std::to_string(LONGEST_TOKEN) + "; tavro stops reading there";
}

std::string lost_verdict(const RulesToken &suffix, const RulesToken &launcher, size_t k)
{
    return at_line(suffix.line) + "pair " + std::to_string(k + 1) + " " + pair_words(suffix, launcher) + " is lost";
}

std::string past_tenth_verdict(const std::vector<const RulesToken *> &first, size_t extra)
{
    std::vector<std::string> items;
    // Suffixes and launchers alternate in first; an odd word at its end has no launcher and is
    // passed over.
    for (size_t k = 0; 2 * k + 1 < first.size(); k++)
        items.push_back("line " + std::to_string(first[2 * k]->line) + " " + pair_words(*first[2 * k], *first[2 * k + 1]));
    // With 25 pairs and forty tokens kept, extra is 15 and ten are listed, so " and 5 more"
    // follows. The comparison also keeps the unsigned subtraction from wrapping.
    std::string more = extra > items.size() ? " and " + std::to_string(extra - items.size()) + " more" : "";
    return about_file() + std::to_string(extra) + (extra == 1 ? " pair is" : " pairs are") +
           " past the tenth; tavro ignores " + (extra == 1 ? "it" : "them") + ": " + listed(items) + more;
}

// Only one past the tenth pair shares a file with pairs past it, and its
// line follows theirs.
std::string last_token_verdict(const RulesToken &last, TokenFate fate)
{
    std::string words = at_line(last.line) + "last token " + quoted(last);
    if (fate == FATE_LOST)
        return words + " is lost";
    if (fate == FATE_LONE)
        return words + " has no partner; tavro ignores it";
    // Any fate but lost or lone ends here, so a caller must not pass that of a rule that is read.
    return words + " is past the tenth pair; tavro ignores it";
}

std::string slash_verdict(const LaunchRules *rules, int i)
{
    return rule_name(rules, i) + ": its suffix holds a \"/\", which no name does, so tavro never matches it";
}

// verdict.earlier must name a rule, not -1, as it is told by name.
std::string never_wins_verdict(const LaunchRules *rules, int i, const RuleVerdict &verdict, bool would)
{
    return rule_name(rules, i) + (would ? " would never win: " : " never wins: ") +
           rule_name(rules, verdict.earlier) +
           (verdict.same ? (would ? " would have the same suffix" : " has the same suffix")
                         : (would ? " would match every name it matches" : " matches every name it matches"));
}

std::string mend_words(const RulesToken &suffix, const RulesToken &launcher)
{
    std::string words;
    // The original texts in reverse order show the pair as it will stand: suffix "/x" and launcher
    // "gba" give "gba /x". With neither flag set the result is empty.
    if (suffix.swapped)
        words = "swapped into " + quoted_pair(launcher.text, suffix.text);
    if (suffix.star_dropped)
        words += (words.empty() ? "with its suffix " : " and with its suffix ") + quoted(suffix.fixed_text);
    return words;
}

// was and now index different tables, today and after. Only now may be -1; was must be a rule.
std::string start_change_words(const std::string &path, size_t more, const LaunchRules *today, int was,
                               const LaunchRules *after, int now)
{
    std::string others = more == 0 ? "" : " (and " + std::to_string(more) + (more == 1 ? " more file)" : " more files)");
    return path + others + " starts with " + rule_name(today, was) + " today, and would " +
           (now < 0 ? std::string("get no rule") : "start with " + rule_name(after, now));
}

bool is_rtf(const std::string &text)
{
    return text.compare(leading_marks(text), 5, "{\\rtf") == 0;
}

std::string rtf_verdict()
{
    return about_file() + "is RTF (rich text, as TextEdit saves by default), not plain text: tavro reads its "
                          "formatting codes as rules, so on the console no file starts";
}

std::string glob_verdict(const LaunchRules *rules, int i)
{
    return rule_name(rules, i) + ": a suffix is matched literally, so " + quoted(rules->suffixes[i]) +
           " matches only names that end in it, star included";
}

// A token that can be neither a suffix of a name on the card nor a
// launcher's path: control bytes, not UTF-8, or too long to read.
static bool unusable(const std::string &text, size_t size)
{
    // The bytes are taken as unsigned: where char is signed, those of a non-ASCII letter would be
    // negative and pass for control bytes.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f)
            return true;
    // size is the token's whole length, as text may be cut. It is tested first, so a character
    // split by that cut does not matter.
    return size > static_cast<size_t>(LONGEST_TOKEN) || !is_valid_utf8(text.c_str());
}

std::string not_rules_reason(const RulesReading &reading, bool fixed)
{
    if (reading.holds_nul)
        return "it holds NUL bytes";
    size_t first = std::min(fixed ? reading.as_fixed.count : reading.as_read.count, TOKENS_READ);
    size_t count = 0;
    for (size_t i = 0; i < first; i++) {
        // fixed_token gives null for a token not kept, so the reading must have kept the first
        // twenty of what --fix leaves.
        const RulesToken &token = fixed ? *reading.fixed_token(i) : reading.read_token(i);
        // What --fix writes has no marks, so they count towards the length only in the text as it
        // is.
        count += fixed ? unusable(token.text_after_fix(), token.written_size()) : unusable(token.text, token.size);
    }
    // More than half is needed: 10 of 20 still pass for rules, 11 do not.
    if (first > 0 && 2 * count > first)
        return "most of its first tokens cannot be a suffix or a launcher";
    return "";
}
