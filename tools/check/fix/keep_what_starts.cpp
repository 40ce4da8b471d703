#include "fix/fix_steps.h"

#include <algorithm>
#include <cstring>

namespace {

const size_t LONGEST = static_cast<size_t>(LONGEST_TOKEN);

// A file that starts today, by the first name filed with its end: every
// name filed with it gets the rule it gets from any table made of ends.
struct Starter {
    const NameEnds::Filed *filed;
    int rule;              // today's
    const char *launcher;  // today's
};

// A launcher that can be a program: not empty (UTF-16 read as 8-bit text
// makes such launchers), nor a lone "=" or ":", which its owner wrote
// between a suffix and its launcher and tavro pairs with the suffix
// before: the files it takes start nothing today, and --fix gives them
// the launcher written after it.
bool may_start(const char *launcher)
{
    return launcher[0] != '\0' && strcmp(launcher, "=") != 0 && strcmp(launcher, ":") != 0;
}

// The rules tavro reads from these tokens, the first of what a text holds
// once its marks and some of its cuts are gone: ten pairs at most, none
// from a token too long to read on.
LaunchRules rules_from(const std::vector<const RulesToken *> &first)
{
    LaunchRules rules = {};
    size_t n = std::min(first.size(), TOKENS_READ);
    for (size_t i = 0; i < n; i++)
        if (first[i]->written_size() > LONGEST)
            n = i;
    rules.count = static_cast<int>(n / 2);
    for (size_t k = 0; k < n / 2; k++) {
        rules.suffixes[k] = const_cast<char *>(first[2 * k]->text.c_str());
        rules.launchers[k] = const_cast<char *>(first[2 * k + 1]->text.c_str());
    }
    return rules;
}

// The first file that starts today that `rules` give another launcher,
// or null, with the rule it would get (or -1) in *now.
const Starter *changed(const std::vector<Starter> &starters, const LaunchRules &rules, int *now)
{
    char command[COMMAND_BUFFER_SIZE];
    for (const Starter &s : starters) {
        *now = match_rule(s.filed->name.c_str(), &rules, command);
        if (*now < 0 || strcmp(rules.launchers[*now], s.launcher) != 0)
            return &s;
    }
    return nullptr;
}

// The cuts, in the text's order: each comment line by its start, each
// separator; and the text with the first j of them made, none of the
// mends. Before cut j every token kept is kept, and from it on every
// token stays.
struct Cuts {
    const RulesReading &reading;
    std::vector<size_t> at;  // positions in reading.tokens

    explicit Cuts(const RulesReading &r) : reading(r)
    {
        for (size_t t = 0; t < r.tokens.size(); t++) {
            const RulesToken &token = r.tokens[t];
            if (token.cut && (token.kind == TOKEN_COMMENT_START || token.kind == TOKEN_SEPARATOR))
                at.push_back(t);
        }
    }

    std::vector<const RulesToken *> first_tokens(size_t j) const
    {
        std::vector<const RulesToken *> first;
        const std::vector<RulesToken> &tokens = reading.tokens;
        size_t from = j < at.size() ? at[j] : tokens.size();
        for (size_t f = 0; f < reading.by_fixed.size() && reading.by_fixed[f] < from && first.size() < TOKENS_READ; f++)
            first.push_back(&tokens[reading.by_fixed[f]]);
        for (size_t t = from; t < tokens.size() && first.size() < TOKENS_READ; t++)
            first.push_back(&tokens[t]);
        return first;
    }

    // From this many cuts on, the first tokens are those of every cut.
    size_t alike_from() const
    {
        if (reading.by_fixed.size() < TOKENS_READ)
            return at.size();
        return static_cast<size_t>(std::lower_bound(at.begin(), at.end(), reading.by_fixed[TOKENS_READ - 1]) -
                                   at.begin());
    }
};

std::string change_words(const Starter &s, const LaunchRules &today, const LaunchRules &after, int now)
{
    return start_change_words(s.filed->path, s.filed->count - 1, &today, s.rule, &after, now);
}

// Each mend the reading makes, in the order of the rules, against the
// rules with the cuts and the mends kept before it: one that would give
// a file that starts today another launcher is unmade. A mend changes its
// own rule only, so only the files that come to that rule can change.
void keep_mends(FixWork *work, const std::vector<Starter> &starters, const LaunchRules &today)
{
    RulesReading &r = work->reading;
    RulesTable unmended = rules_of(r, true, false);
    LaunchRules rules = unmended.rules;
    char command[COMMAND_BUFFER_SIZE];
    for (int k = 0; k < rules.count; k++) {
        RulesToken &suffix = r.tokens[r.by_fixed[2 * static_cast<size_t>(k)]];
        RulesToken &launcher = r.tokens[r.by_fixed[2 * static_cast<size_t>(k) + 1]];
        if (!suffix.swapped && !suffix.star_dropped)
            continue;
        LaunchRules with = rules;
        with.suffixes[k] = const_cast<char *>(suffix.text_after_fix().c_str());
        with.launchers[k] = const_cast<char *>(launcher.text_after_fix().c_str());
        const Starter *moved = nullptr;
        for (const Starter &s : starters) {
            if (match_rule(s.filed->name.c_str(), &with, command) == k && strcmp(with.launchers[k], s.launcher) != 0) {
                moved = &s;
                break;
            }
        }
        if (moved == nullptr) {
            rules = with;
            continue;
        }
        suffix.unmended = mend_words(suffix, launcher) + " it would change what starts today: " +
                          change_words(*moved, today, with, k);
        for (RulesToken *t : {&suffix, &launcher}) {
            t->swapped = t->star_dropped = false;
            t->fixed_text.clear();
        }
    }
}

}  // namespace

void keep_what_starts(FixWork *work, const NameEnds &names)
{
    // Today's rules, as tavro reads the bytes: UTF-16 and the marks before
    // it as they are.
    const DecodedRules &d = work->decoded;
    bool same_text = d.utf16.empty() && d.marks_before == 0;
    RulesReading raw = same_text ? RulesReading() : read_rules_text(work->bytes);
    RulesTable today_table = rules_of(same_text ? work->reading : raw, false);
    const LaunchRules &today = today_table.rules;
    std::vector<Starter> starters;
    char command[COMMAND_BUFFER_SIZE];
    for (const NameEnds::Filed &filed : names.filed) {
        if (filed.count == 0)
            continue;
        int rule = match_rule(filed.name.c_str(), &today, command);
        if (rule >= 0 && may_start(today.launchers[rule]))
            starters.push_back({&filed, rule, today.launchers[rule]});
    }
    if (starters.empty())
        return;

    // The longest run of cuts, from the first, that keeps what starts
    // today; none of them, marks and encoding aside, keeps it when those
    // do. Past the twentieth token kept every run reads alike.
    Cuts cuts(work->reading);
    int now = -1;
    const Starter *moved = changed(starters, rules_from(cuts.first_tokens(cuts.at.size())), &now);
    if (moved != nullptr) {
        long kept = -1;
        for (long j = static_cast<long>(cuts.alike_from()) - 1; j >= 0 && kept < 0; j--)
            if (changed(starters, rules_from(cuts.first_tokens(static_cast<size_t>(j))), &now) == nullptr)
                kept = j;
        if (kept < 0) {
            std::vector<const RulesToken *> first = cuts.first_tokens(0);
            LaunchRules after = rules_from(first);
            moved = changed(starters, after, &now);
            work->left_whole = std::string(d.utf16.empty() ? "without its byte-order mark" : "re-encoded") +
                               " it would change what starts today: " + change_words(*moved, today, after, now);
            return;
        }
        size_t refused = static_cast<size_t>(kept);
        std::vector<const RulesToken *> first = cuts.first_tokens(refused + 1);
        LaunchRules after = rules_from(first);
        moved = changed(starters, after, &now);
        const RulesToken &cut = work->reading.tokens[cuts.at[refused]];
        work->starts_from = cut.start;
        work->starts_line = cut.line;
        work->starts_why = std::string("removing ") + (cut.kind == TOKEN_SEPARATOR ? "it" : "the line") +
                           " would change what starts today: " + change_words(*moved, today, after, now);
        size_t from = cut.start;
        // The old reading goes first: two at once would double the peak.
        work->reading = RulesReading();
        work->reading = read_rules_text(d.text, EVERY_TOKEN, from);
    }
    keep_mends(work, starters, today);
}

std::vector<std::string> ends_to_weigh(const std::string &bytes)
{
    DecodedRules d = decode_rules_bytes(bytes);
    if (!d.not_sure.empty())
        return {};
    RulesReading r = read_rules_text(d.text, EVERY_TOKEN, std::string::npos, true);
    bool same_text = d.utf16.empty() && d.marks_before == 0;
    RulesReading raw = same_text ? RulesReading() : read_rules_text(bytes, TOKENS_KEPT, std::string::npos, true);
    RulesTable today = rules_of(same_text ? r : raw, false);
    std::vector<std::string> ends;
    for (int i = 0; i < today.rules.count; i++)
        ends.push_back(today.rules.suffixes[i]);
    // Every token up to the twentieth that every cut keeps: no run of the
    // cuts, and no mend, makes a suffix of any other.
    size_t last = r.by_fixed.size() >= TOKENS_READ ? r.by_fixed[TOKENS_READ - 1] + 1 : r.tokens.size();
    for (size_t t = 0; t < last; t++) {
        const std::string &text = r.tokens[t].text;
        ends.push_back(text);
        if (text.size() >= 2 && text[0] == '*')
            ends.push_back(text.substr(1));
    }
    // No name on Linux is longer.
    const size_t NAME_MOST_BYTES = 255;
    ends.erase(std::remove_if(ends.begin(), ends.end(), [&](const std::string &e) { return e.size() > NAME_MOST_BYTES; }),
               ends.end());
    std::sort(ends.begin(), ends.end());
    ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
    return ends;
}
