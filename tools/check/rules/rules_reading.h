// tavro.conf's text read once, for the check and for --fix alike: every
// token with its place, what it is, whether --fix cuts or mends it, and
// what becomes of it as tavro reads the file as it is and as --fix would
// leave it. The check's findings and the fixer's lines are both told from
// it, in the words below. Pure functions of the bytes, so that the fuzz
// target can hold the reading to its reference reader.
#pragma once

#include "launch/launch_rules.h"

#include <cstddef>
#include <string>
#include <vector>

// The tokens tavro reads: ten pairs.
const size_t TOKENS_READ = 2 * static_cast<size_t>(MAX_RULES);
// What the check keeps of each reading, at any file size: the tokens
// read and the twenty past them.
const size_t TOKENS_KEPT = 2 * TOKENS_READ;
// For --fix, which holds every token.
const size_t EVERY_TOKEN = static_cast<size_t>(-1);
// The lines told of tavro.conf's text, of one kind, before one line says
// how many more there are: a report stays readable at any file size.
const size_t RULES_LINES_MOST = 20;

// What a token is, by its bytes and its place. One longer than
// LONGEST_TOKEN is told by each reading's stop, as the marks before the
// first token make it so only as tavro reads the file.
enum TokenKind {
    TOKEN_PLAIN,
    TOKEN_MARK,           // nothing but the byte-order marks that begin the file
    TOKEN_COMMENT_START,  // the first word of its line, and begins with "#"
    TOKEN_COMMENT_WORD,   // a later word of a line that begins so
    TOKEN_SEPARATOR,      // "=" or ":", elsewhere than on a comment line that --fix cuts
};

// What becomes of a token's pair as tavro reads it, or of a last token
// without a partner.
enum TokenFate {
    FATE_READ,        // a rule
    FATE_LOST,        // at or after the token that stops the reading
    FATE_PAST_TENTH,  // never read: tavro reads ten pairs
    FATE_LONE,        // the last token, read and dropped for want of a partner
    FATE_SHADOWED,    // a rule an earlier one takes every name from: it never wins
};

struct RulesToken {
    size_t start = 0, end = 0;  // its bytes in the text, the byte-order marks before it left out
    int line = 0;               // counted from 1
    bool first_on_line = false, last_on_line = false;
    std::string text;           // without the marks; NUL bytes kept, cut one byte past LONGEST_TOKEN
    size_t size = 0;            // its whole length as load_rules counts it, the marks included
    size_t marks = 0;           // the bytes of byte-order marks it begins with (the first token only)
    TokenKind kind = TOKEN_PLAIN;
    bool sure_end = true;       // a comment start: its line holds no CR that meets no LF
    bool cut = false;           // --fix leaves it out: a mark, a comment line, a separator between two words
    size_t read = 0;            // its index as tavro reads the text
    long fixed = -1;            // its index as tavro reads what --fix leaves; -1 when cut
    // --fix would cut it, and leaves it: it lies past the point from
    // which the words are not sure (RulesReading::stop_from).
    bool held = false;
    bool swapped = false;       // in a pair --fix swaps back
    bool star_dropped = false;  // a suffix whose leading "*" --fix drops
    std::string fixed_text;     // what --fix writes in its place, when swapped or star_dropped
    // A suffix whose pair --fix would mend, and leaves: why, in the words
    // the check tells of rules with.
    std::string unmended;

    size_t written_size() const { return size - marks; }
    // Its bytes as tavro reads them, the marks before its text included.
    std::string read_bytes() const;
    // Its text as --fix leaves it.
    const std::string &text_after_fix() const { return swapped || star_dropped ? fixed_text : text; }
};
// The token as the file --fix writes holds it: without the marks.
RulesToken without_marks(const RulesToken &token);

// What a rule's suffix gets wrong, the first of them in this order, as
// the check tells it: a "/", a rule before it that takes every name it
// would, a "*" or "?".
enum RuleFault { RULE_FINE, RULE_SLASH, RULE_NEVER_WINS, RULE_GLOB };
struct RuleVerdict {
    RuleFault fault = RULE_FINE;
    int earlier = -1;   // the earlier rule that matches every name it matches, or -1
    bool same = false;  // that rule has the same suffix
};
// Rule i judged against the rules before it, by tavro's own match_rule.
RuleVerdict judge_rule(const LaunchRules *rules, int i);

// One reading of the tokens: tavro's of the text as it is, or of what
// --fix leaves once it has cut what it is sure of.
struct TokenReading {
    size_t count = 0;
    long stop = -1;     // index of the first of the first twenty longer than LONGEST_TOKEN, or -1
    std::vector<RuleVerdict> rules;  // each pair read, judged

    size_t pairs() const { return count / 2; }
    bool lone() const { return count % 2 == 1; }
    // Pair k, counted from 0, below pairs().
    TokenFate pair_fate(size_t k) const;
    // The last token, when lone().
    TokenFate last_fate() const;
    // The pairs read, before the stop and the tenth.
    size_t pairs_read() const;
};

struct RulesReading {
    // Every token, or the first `keep` of each reading, in the text's order.
    std::vector<RulesToken> tokens;
    RulesToken last, last_fixed;  // the last of each reading, when it has any
    TokenReading as_read, as_fixed;
    size_t marks = 0;        // the bytes of UTF-8 byte-order marks that begin the text
    bool holds_nul = false;
    // Where --fix leaves the whole text: once the comment lines above it
    // go, this line would begin the file with the bytes of a mark, or as
    // RTF, which the next check would take the file for. 0 when not.
    int mark_line = 0;
    int rtf_line = 0;
    bool left_whole() const { return mark_line > 0 || rtf_line > 0; }
    std::vector<size_t> by_fixed;  // positions in tokens, by index as --fix leaves them
    size_t keep = TOKENS_KEPT;
    // The first pair of what --fix leaves with every cut whose suffix ends
    // its line while its launcher does not: from there on the words are
    // paired one off, and which pairs are meant is not sure. Its suffix's
    // index as tavro reads the text, and its line; -1 and 0 when none.
    long shift_read = -1;
    int shift_line = 0;
    // The byte from which --fix cuts and mends nothing: the end of that
    // suffix, or an earlier point its caller chose; npos when none.
    size_t stop_from = std::string::npos;

    // Token i of the text as tavro reads it, i below the count and the kept.
    const RulesToken &read_token(size_t i) const { return tokens[i]; }
    // Token i of what --fix leaves, or null when it is not kept.
    const RulesToken *fixed_token(size_t i) const { return i < by_fixed.size() ? &tokens[by_fixed[i]] : nullptr; }
    // How many of the first tokens each reading keeps.
    size_t read_kept() const;
};

// The text's tokens as fscanf's "%s" splits them in the C locale,
// classified, keeping `keep` of each reading. Nothing is cut or mended
// from `stop_at` on, nor from the pair that shifts the words; a mend that
// would make a rule never win, or keep another from winning, in the file
// as --fix leaves it with every mend is not made. With `first_pairs`, the
// text is read only until the pairs tavro reads of what --fix leaves are
// known: the counts past them are not.
RulesReading read_rules_text(const std::string &text, size_t keep = TOKENS_KEPT,
                             size_t stop_at = std::string::npos, bool first_pairs = false);
// The rules a reading takes, its pairs read as tavro would hold them:
// of what --fix leaves with `fixed`, the texts it mends as it writes them
// unless `mended` is false. The table points into words, so it is not
// copied.
struct RulesTable {
    std::vector<std::string> words;
    LaunchRules rules = {};
    RulesTable() = default;
    RulesTable(RulesTable &&) = default;
    RulesTable(const RulesTable &) = delete;
};
RulesTable rules_of(const RulesReading &reading, bool fixed, bool mended = true);

// The file's bytes as tavro should read them: UTF-16 re-encoded as
// UTF-8, and the UTF-8 byte-order marks before it dropped; the marks
// that begin 8-bit text, or the re-encoded text, are kept, for its
// reading to tell and --fix to drop. When that is not sure (UTF-16 of odd
// length or with an unpaired surrogate or a NUL, NUL bytes in 8-bit
// text), not_sure says why, and text is the input.
struct DecodedRules {
    std::string text;
    size_t marks_before = 0;  // UTF-8 marks dropped before the UTF-16
    std::string utf16;        // the form of UTF-16 re-encoded, "" when none
    std::string not_sure;     // "" when text can be mended further
};
DecodedRules decode_rules_bytes(const std::string &bytes);
// The bytes of the UTF-8 byte-order marks the text begins with.
size_t leading_marks(const std::string &text);
// Whether the text begins with a UTF-8 or a UTF-16 byte-order mark.
bool begins_with_mark(const std::string &text);

// The words both tell of tavro.conf in: what is wrong and why, to which
// the check adds what to do, and the fixer what it did or why not.
// "tavro.conf: " and "tavro.conf: line N: ".
std::string about_file();
std::string at_line(int line);
// A token for a line, in quotes, shortened by its length: its bytes as
// tavro reads them, marks and all.
std::string quoted(const RulesToken &token);
// tavro compares suffixes byte for byte.
extern const char CASE_COUNTS[];
std::string mark_verdict();
// What tavro cannot read as 8-bit text: UTF-16 after any UTF-8 marks,
// or else NUL bytes.
enum TextEncoding { TEXT_8BIT, TEXT_UTF16, TEXT_NUL };
TextEncoding text_encoding(const std::string &bytes);
std::string encoding_verdict(TextEncoding encoding);
// Rich text, as TextEdit saves by default: "{\\rtf" first, past any
// UTF-8 marks.
bool is_rtf(const std::string &text);
std::string rtf_verdict();
std::string comment_verdict(const RulesToken &start);
std::string separator_verdict(const RulesToken &separator);
// The token that stops the reading, `index` in it.
std::string stop_verdict(const RulesToken &stopper, size_t index);
std::string lost_verdict(const RulesToken &suffix, const RulesToken &launcher, size_t k);
// The pairs past the tenth: the first of them (two tokens a pair), and
// how many there are.
std::string past_tenth_verdict(const std::vector<const RulesToken *> &first, size_t extra);
std::string last_token_verdict(const RulesToken &last, TokenFate fate);
std::string slash_verdict(const LaunchRules *rules, int i);
// With `would`, said of rules --fix would make.
std::string never_wins_verdict(const LaunchRules *rules, int i, const RuleVerdict &verdict, bool would = false);
std::string glob_verdict(const LaunchRules *rules, int i);
// How --fix would mend a pair: "swapped into "gba /x"", "with its suffix
// ".gba"", or both.
std::string mend_words(const RulesToken &suffix, const RulesToken &launcher);
// A file that starts today, whose launcher a remedy would change: by its
// path as the report names it, and how many more go with it; the rule
// that starts it today and the one it would get, or -1.
std::string start_change_words(const std::string &path, size_t more, const LaunchRules *today, int was,
                               const LaunchRules *after, int now);
// Why the text is plainly no rules file, by its first tokens as tavro
// reads it (or as it reads what --fix leaves, with `fixed`), or "".
std::string not_rules_reason(const RulesReading &reading, bool fixed);
