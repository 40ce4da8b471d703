#include "rules/rules_reading.h"
#include "rules/rules_space.h"
#include "text/text.h"

#include <algorithm>
#include <cstring>

namespace {

// LONGEST_TOKEN as a size, to compare with lengths.
const size_t LONGEST = static_cast<size_t>(LONGEST_TOKEN);
const char UTF8_MARK[] = "\xEF\xBB\xBF";

bool is_separator_text(const std::string &text)
{
    return text == "=" || text == ":";
}

// A CR not followed by LF, after any more CRs, in [from, to): an old Mac
// line end, which would make the line end early for the owner's editor.
bool holds_lone_cr(const std::string &text, size_t from, size_t to)
{
    for (size_t j = from; j < to; j++) {
        if (text[j] != '\r')
            continue;
        size_t k = j;
        while (k < text.size() && text[k] == '\r')
            k++;
        if (k < text.size() && text[k] != '\n')
            return true;
        j = k;
    }
    return false;
}

// A token --fix may move or make: one that the first steps would not take
// for a comment, a separator or, at the start of the file, a mark or RTF
// (in any case, since a case change may respell it after), where it lands.
bool plain(const std::string &text)
{
    return !text.empty() && text[0] != '#' && !is_separator_text(text) && !begins_with_mark(text) &&
           !is_rtf(ascii_lower(text.substr(0, 8)));
}

bool holds(const std::string &text, const char *bytes)
{
    return text.find_first_of(bytes) != std::string::npos;
}

// The text read token by token, each decided once the next one is seen:
// whether it ends its line, and whether a separator stands between two
// words. Only what the readings keep is stored. Nothing from `stop` on is
// cut, and no pair that reaches it is mended.
struct Classifier {
    const std::string &text;
    size_t keep;
    RulesReading *out;
    size_t stop;
    bool pending_set = false;
    RulesToken pending;
    bool separator_before = false;  // the token before the pending one is "=" or ":"
    int comment_line = 0;
    bool comment_sure = true;
    bool comment_cut = false;  // the comment line's start is cut, and so its words
    // The next line that, for the fixed text to begin with it, must
    // follow nothing but comment lines --fix cuts.
    int first_uncut_line = 1;
    bool kept_one = false;
    // Where the words begin to be paired one off: the suffix's index as
    // tavro reads the text, its end and its line.
    long shift_read = -1;
    size_t shift_end = std::string::npos;
    int shift_line = 0;
    // Where the last token of each reading was stored, npos while it is
    // the one held in out->last or out->last_fixed.
    size_t last_at = std::string::npos, last_fixed_at = std::string::npos;

    Classifier(const std::string &t, size_t k, RulesReading *o, size_t s) : text(t), keep(k), out(o), stop(s) {}

    size_t line_start(size_t at) const
    {
        size_t nl = at == 0 ? std::string::npos : text.rfind('\n', at - 1);
        return nl == std::string::npos ? out->marks : nl + 1;
    }

    RulesToken take(size_t start, size_t end, int line)
    {
        RulesToken t;
        t.marks = start == 0 ? out->marks : 0;
        t.start = start + t.marks;
        t.end = end;
        t.line = line;
        t.size = end - start;
        t.text = text.substr(t.start, std::min(end - t.start, LONGEST + 1));
        bool after_mark = pending_set && pending.kind == TOKEN_MARK;
        t.first_on_line = !pending_set || pending.line != line || after_mark;
        if (t.text.empty()) {
            t.kind = TOKEN_MARK;
        } else if (t.first_on_line && t.text[0] == '#') {
            t.kind = TOKEN_COMMENT_START;
            size_t from = line_start(t.start), to = text.find('\n', t.start);
            t.sure_end = !holds_lone_cr(text, from, to == std::string::npos ? text.size() : to + 1);
            comment_line = line;
            comment_sure = t.sure_end;
            comment_cut = t.start < stop;
        } else if (comment_line == line && !(is_separator_text(t.text) && !comment_sure)) {
            t.kind = TOKEN_COMMENT_WORD;
        } else if (is_separator_text(t.text)) {
            t.kind = TOKEN_SEPARATOR;
        }
        // A comment line goes whole or stays whole, as its start decides.
        bool on_cut_line = (t.kind == TOKEN_COMMENT_START || t.kind == TOKEN_COMMENT_WORD) && comment_sure;
        t.cut = t.kind == TOKEN_MARK || (on_cut_line && comment_cut);
        t.held = on_cut_line && !comment_cut;
        if (t.kind == TOKEN_COMMENT_START && t.cut && t.sure_end && line == first_uncut_line)
            first_uncut_line = line + 1;
        return t;
    }

    // The pending token, now that the one after it (if any) is known.
    void settle(const RulesToken *next)
    {
        RulesToken &t = pending;
        t.last_on_line = next == nullptr || next->line != t.line;
        // "=" or ":" alone between two words of its line.
        if (t.kind == TOKEN_SEPARATOR && !t.first_on_line && !t.last_on_line && !separator_before &&
            !is_separator_text(next->text)) {
            t.cut = t.start < stop;
            t.held = !t.cut;
        }
        separator_before = is_separator_text(t.text);
        feed(std::move(t));
    }

    void step(TokenReading *reading, size_t index, size_t size)
    {
        reading->count = index + 1;
        if (index < TOKENS_READ && reading->stop < 0 && size > LONGEST)
            reading->stop = static_cast<long>(index);
    }

    void feed(RulesToken t)
    {
        t.read = out->as_read.count;
        step(&out->as_read, t.read, t.size);
        if (!t.cut) {
            t.fixed = static_cast<long>(out->as_fixed.count);
            step(&out->as_fixed, out->as_fixed.count, t.written_size());
            if (!kept_one) {
                kept_one = true;
                // Cut, the comment lines above would leave the file
                // beginning with this token: as a mark, or as RTF.
                if (t.line == first_uncut_line && t.start == line_start(t.start)) {
                    if (begins_with_mark(t.text))
                        out->mark_line = t.line;
                    else if (is_rtf(t.text))
                        out->rtf_line = t.line;
                }
            }
        }
        if (t.read >= keep && (t.fixed < 0 || static_cast<size_t>(t.fixed) >= keep)) {
            last_at = std::string::npos;
            if (t.fixed >= 0) {
                last_fixed_at = std::string::npos;
                out->last_fixed = t;
            }
            out->last = std::move(t);
            return;
        }
        // A stored token is the last of its reading until another comes:
        // copied there once the text ends (finish).
        last_at = out->tokens.size();
        if (t.fixed >= 0) {
            last_fixed_at = last_at;
            out->by_fixed.push_back(last_at);
        }
        bool launcher = t.fixed % 2 == 1;
        size_t k = static_cast<size_t>(t.fixed) / 2;
        out->tokens.push_back(std::move(t));
        if (launcher)
            mend(k);
    }

    // The last token of each reading, where it was stored.
    void finish()
    {
        if (last_at != std::string::npos)
            out->last = out->tokens[last_at];
        if (last_fixed_at != std::string::npos)
            out->last_fixed = out->tokens[last_fixed_at];
    }

    // Whether the reading of what --fix leaves has gone past the pairs
    // tavro reads, or the token that stops it; with `shift`, past the pair
    // that shifts the words.
    bool past_pairs(bool shift) const
    {
        const TokenReading &r = out->as_fixed;
        return (shift && shift_read >= 0) || r.stop >= 0 || r.count > TOKENS_READ;
    }

    // Pair k of what --fix leaves, both its tokens known: where the pairs
    // begin to shift, and the remedies before that. Only the pairs tavro
    // reads are mended, since the words are paired as their owner meant
    // only there.
    void mend(size_t k)
    {
        TokenReading &r = out->as_fixed;
        if (k >= static_cast<size_t>(MAX_RULES) || r.stop >= 0)
            return;
        RulesToken &suffix = out->tokens[out->by_fixed[2 * k]];
        RulesToken &launcher = out->tokens[out->by_fixed[2 * k + 1]];
        if (shift_read < 0 && suffix.last_on_line && !launcher.last_on_line) {
            shift_read = static_cast<long>(suffix.read);
            shift_end = suffix.end;
            shift_line = suffix.line;
        }
        if (shift_read >= 0 || launcher.end > stop)
            return;
        // A launcher's path first, then a suffix without one: the owner
        // wrote the pair the wrong way round, since no name holds a "/". A
        // launcher of "*" is not sure: it may be the suffix that lacks its
        // launcher.
        if (holds(suffix.text, "/") && !holds(launcher.text, "/") && launcher.text != "*" && plain(suffix.text) &&
            plain(launcher.text)) {
            suffix.swapped = launcher.swapped = true;
            suffix.fixed_text = launcher.text;
            launcher.fixed_text = suffix.text;
        }
        // "*.gpe" written as a glob: without the star, and with the dot, it
        // matches the names that end in ".gpe", as its owner meant. A "*",
        // "?" or "/" after the star, or a rest the first steps would take
        // for something else, is not sure.
        const std::string &now = suffix.text_after_fix();
        std::string rest = now.size() >= 2 && now[0] == '*' ? now.substr(1) : "";
        if (!rest.empty() && !holds(rest, "*?/") && plain(rest)) {
            suffix.star_dropped = true;
            suffix.fixed_text = rest;
        }
    }
};

// How far a reading goes: to the end, or only until the pairs tavro reads
// of what --fix leaves are known, or until the pair that shifts them.
enum Reach { WHOLE_TEXT, FIRST_PAIRS, UNTIL_SHIFT };

// The text classified, from the first token on, as far as `reach`.
Classifier classify(const std::string &text, size_t keep, size_t stop, RulesReading *r, Reach reach)
{
    r->keep = keep;
    r->marks = leading_marks(text);
    r->holds_nul = text.find('\0') != std::string::npos;
    Classifier c(text, keep, r, stop);
    int line = 1;
    size_t i = 0, start = 0;
    // Every token kept (--fix): counted first, so that the store is made
    // once, at its size, and never copied as it grows.
    if (keep == EVERY_TOKEN && reach == WHOLE_TEXT) {
        size_t count = 0;
        for (int l = 1; next_rules_token(text, &i, &l, &start);)
            count++;
        i = 0;
        r->tokens.reserve(count);
        r->by_fixed.reserve(count);
    }
    while (next_rules_token(text, &i, &line, &start)) {
        RulesToken t = c.take(start, i, line);
        if (c.pending_set)
            c.settle(&t);
        c.pending = t;
        c.pending_set = true;
        if (reach != WHOLE_TEXT && c.past_pairs(reach == UNTIL_SHIFT)) {
            c.finish();
            return c;
        }
    }
    if (c.pending_set)
        c.settle(nullptr);
    c.finish();
    return c;
}

// Whether any rule other than `but` that wins in `without` never wins in
// `with`, and which, with its verdict there. Suffixes with a "/" match
// nothing whatever comes before them.
int newly_shadowed(const LaunchRules &without, const LaunchRules &with, RuleVerdict *verdict)
{
    for (int j = 0; j < with.count; j++) {
        if (strchr(with.suffixes[j], '/') != nullptr)
            continue;
        RuleVerdict after = judge_rule(&with, j);
        if (after.earlier >= 0 && judge_rule(&without, j).earlier < 0) {
            *verdict = after;
            return j;
        }
    }
    return -1;
}

// The rules with their suffixes in lower case, the words kept in *lower.
LaunchRules lowered(const LaunchRules &rules, std::vector<std::string> *lower)
{
    LaunchRules out = rules;
    lower->assign(static_cast<size_t>(rules.count), "");
    for (int i = 0; i < rules.count; i++) {
        (*lower)[static_cast<size_t>(i)] = ascii_lower(rules.suffixes[i]);
        out.suffixes[i] = const_cast<char *>((*lower)[static_cast<size_t>(i)].c_str());
    }
    return out;
}

// Mends that would make a rule never win, or keep one from winning,
// judged in the file with every mend made, are left: which rule is meant
// is not sure. Each is judged against that same file, and but for case,
// as the case remedy respells only that, so that a second fix judges the
// mends it has left as the first did.
void hold_shadowing_mends(RulesReading *r)
{
    RulesTable every = rules_of(*r, true);
    std::vector<std::string> every_lower, without_lower;
    LaunchRules every_blind = lowered(every.rules, &every_lower);
    std::vector<size_t> held;
    for (int k = 0; k < every.rules.count; k++) {
        RulesToken &suffix = r->tokens[r->by_fixed[2 * static_cast<size_t>(k)]];
        RulesToken &launcher = r->tokens[r->by_fixed[2 * static_cast<size_t>(k) + 1]];
        if (!suffix.swapped && !suffix.star_dropped)
            continue;
        LaunchRules without = every.rules;
        without.suffixes[k] = const_cast<char *>(suffix.text.c_str());
        without.launchers[k] = const_cast<char *>(launcher.text.c_str());
        RuleVerdict verdict;
        int j = newly_shadowed(lowered(without, &without_lower), every_blind, &verdict);
        if (j < 0)
            continue;
        verdict.same = strcmp(every.rules.suffixes[verdict.earlier], every.rules.suffixes[j]) == 0;
        suffix.unmended = mend_words(suffix, launcher) + ", " + never_wins_verdict(&every.rules, j, verdict, true);
        held.push_back(static_cast<size_t>(k));
    }
    for (size_t k : held) {
        for (size_t t : {r->by_fixed[2 * k], r->by_fixed[2 * k + 1]}) {
            r->tokens[t].swapped = r->tokens[t].star_dropped = false;
            r->tokens[t].fixed_text.clear();
        }
    }
}

void judge(const RulesReading &reading, bool fixed, TokenReading *which)
{
    RulesTable table = rules_of(reading, fixed);
    which->rules.clear();
    for (int i = 0; i < table.rules.count; i++)
        which->rules.push_back(judge_rule(&table.rules, i));
}

}  // namespace

RulesReading read_rules_text(const std::string &text, size_t keep, size_t stop_at, bool first_pairs)
{
    // Where the words shift, as --fix with every cut reads them: nothing
    // is cut or mended from there on.
    RulesReading first;
    Classifier shift = classify(text, TOKENS_KEPT, std::string::npos, &first, UNTIL_SHIFT);
    RulesReading r;
    size_t stop = std::min(stop_at, shift.shift_end);
    classify(text, keep, stop, &r, first_pairs ? FIRST_PAIRS : WHOLE_TEXT);
    r.shift_read = shift.shift_read;
    r.shift_line = shift.shift_line;
    r.stop_from = stop;
    hold_shadowing_mends(&r);
    judge(r, false, &r.as_read);
    judge(r, true, &r.as_fixed);
    return r;
}

RulesTable rules_of(const RulesReading &reading, bool fixed, bool mended)
{
    RulesTable table;
    const TokenReading &which = fixed ? reading.as_fixed : reading.as_read;
    size_t count = which.pairs_read();
    for (size_t k = 0; k < 2 * count; k++) {
        const RulesToken &token = fixed ? *reading.fixed_token(k) : reading.read_token(k);
        table.words.push_back(!fixed ? token.read_bytes() : mended ? token.text_after_fix() : token.text);
    }
    table.rules.count = static_cast<int>(count);
    for (size_t i = 0; i < count; i++) {
        table.rules.suffixes[i] = table.words[2 * i].data();
        table.rules.launchers[i] = table.words[2 * i + 1].data();
    }
    return table;
}

std::string RulesToken::read_bytes() const
{
    std::string bytes;
    for (size_t i = 0; i < marks; i += 3)
        bytes += UTF8_MARK;
    return bytes + text;
}

RulesToken without_marks(const RulesToken &token)
{
    RulesToken written = token;
    written.size = token.written_size();
    written.marks = 0;
    return written;
}

size_t RulesReading::read_kept() const
{
    return std::min(as_read.count, keep);
}

size_t TokenReading::pairs_read() const
{
    size_t n = std::min(pairs(), static_cast<size_t>(MAX_RULES));
    return stop >= 0 ? std::min(n, static_cast<size_t>(stop) / 2) : n;
}

// load_rules reads a pair at a time and stops at the pair that holds the
// stopping token.
TokenFate TokenReading::pair_fate(size_t k) const
{
    if (k >= static_cast<size_t>(MAX_RULES))
        return FATE_PAST_TENTH;
    if (stop >= 0 && k >= static_cast<size_t>(stop) / 2)
        return FATE_LOST;
    return k < rules.size() && rules[k].earlier >= 0 ? FATE_SHADOWED : FATE_READ;
}

TokenFate TokenReading::last_fate() const
{
    if (count - 1 >= TOKENS_READ)
        return FATE_PAST_TENTH;
    return stop >= 0 ? FATE_LOST : FATE_LONE;
}
