/*
 * Applies and tells the changes to single pairs: first the swaps and dropped stars the reading
 * already made, then respelt suffixes, then replaced launchers. The last two are only entries in
 * work->respelt, keyed by token position, which final_text puts ahead of the reading's mends, so a
 * later change to the same word is compared with the earlier one's result. For a file left as it
 * is, tell_changes_left reports the wanted changes as not made and stores nothing.
 */
#include "fix/fix_steps.h"

#include "text/text.h"

// The pairs the reading mends, each told by what the check says of the
// rule before the mend.
static void tell_mended(FixWork *work)
{
    const RulesReading &reading = work->reading;
    RulesTable table = rules_of(reading, true, false);
    const LaunchRules &before = table.rules;
    for (int i = 0; i < before.count; i++) {
        const RulesToken &suffix = *reading.fixed_token(2 * static_cast<size_t>(i));
        const RulesToken &launcher = *reading.fixed_token(2 * static_cast<size_t>(i) + 1);
        // text keeps the words as read and fixed_text the outcome, so the swap alone is shown from
        // text in reversed order, and the dropped star from fixed_text.
        if (suffix.swapped)
            tell(work, true, "rules.slash", suffix.line,
                 at_line(suffix.line) + slash_verdict(&before, i) + ": swapped the pair into " +
                     quoted_pair(launcher.text, suffix.text) +
                     (suffix.star_dropped ? ", then dropped the star: " +
                                                quoted_pair(suffix.fixed_text, launcher.fixed_text)
                                          : std::string()));
        else if (suffix.star_dropped)
            tell(work, true, "rules.glob", suffix.line,
                 at_line(suffix.line) + glob_verdict(&before, i) + ": its suffix is now " + quoted(suffix.fixed_text));
    }
}

static void respell(FixWork *work, const CaseChange &change)
{
    const RulesReading &reading = work->reading;
    size_t rules = reading.as_fixed.pairs_read();
    std::string rule = "rule " + std::to_string(change.rule + 1);
    // Rules count from 0 here and from 1 in the words: change.rule 3 in a file of three rules is
    // told as no rule 4. This must come before by_fixed is indexed.
    if (change.rule < 0 || static_cast<size_t>(change.rule) >= rules) {
        tell(work, false, "rules.case", 0,
             about_file() + "no " + rule + " to give the suffix " + quoted(change.suffix) + ": the fixed file has " +
                 std::to_string(rules) + (rules == 1 ? " rule" : " rules") + "; not applied");
        return;
    }
    // by_fixed lists the kept tokens, suffix and launcher in turn: change.rule 2 has its suffix at
    // entry 4 and its launcher at entry 5.
    size_t position = reading.by_fixed[2 * static_cast<size_t>(change.rule)];
    const RulesToken &suffix = reading.tokens[position];
    const std::string &now = final_text(*work, position);
    if (now == change.suffix)
        return;
    if (ascii_lower(now) != ascii_lower(change.suffix)) {
        tell(work, false, "rules.case", suffix.line,
             at_line(suffix.line) + rule + "'s suffix " + quoted(now) + " differs from " + quoted(change.suffix) +
                 " in more than case: not applied");
        return;
    }
    RulesTable table = rules_of(reading, true);
    // The table must show the spelling an earlier change may have given, so that rule_name words
    // the rule as it stands before this one.
    table.rules.suffixes[change.rule] = const_cast<char *>(now.c_str());
    tell(work, true, "rules.case", suffix.line,
         at_line(suffix.line) + rule_name(&table.rules, change.rule) + ": its suffix is now " + quoted(change.suffix) +
             ", as the card's names spell it: " + CASE_COUNTS);
    // Stored only after telling: now may refer to this very entry, and the table points into its
    // characters.
    work->respelt[position] = change.suffix;
}

// A launcher the console does not have, given its place under /mnt/sd
// where the check found that sure; one that is not there (the rule or
// its launcher) is not the one the check saw, and is left.
static void relaunch(FixWork *work, const LauncherChange &change)
{
    const RulesReading &reading = work->reading;
    size_t rules = reading.as_fixed.pairs_read();
    // Nothing is told here, unlike in respell, for a rule out of range.
    if (change.rule < 0 || static_cast<size_t>(change.rule) >= rules)
        return;
    size_t position = reading.by_fixed[2 * static_cast<size_t>(change.rule) + 1];
    const RulesToken &launcher = reading.tokens[position];
    // Only a plain word: a comment's or a separator's place is kept by
    // what it is, which other mends weigh.
    if (launcher.kind != TOKEN_PLAIN || final_text(*work, position) != change.launcher)
        return;
    // Already where it should be: nothing to mend, nor to say.
    if (change.to == change.launcher)
        return;
    RulesTable table = rules_of(reading, true);
    std::string rule = at_line(launcher.line) + rule_name(&table.rules, change.rule);
    // An empty target means there is no new place to give: the reason is told and nothing is
    // stored.
    if (change.to.empty()) {
        tell(work, false, change.kind, launcher.line,
             rule + ": its launcher is left as it is, since " + change.why);
        return;
    }
    tell(work, true, change.kind, launcher.line,
         rule + ": its launcher is now " + quoted(change.to) + ", where the console finds the card's " +
             shortened_path(change.found) + "; on the console " + quoted(change.launcher) + " started nothing");
    work->respelt[position] = change.to;
}

void mend_pairs(FixWork *work, const std::vector<CaseChange> &case_changes,
                const std::vector<LauncherChange> &launcher_changes)
{
    // Equal lines keep the order told, so a pair's swap is told before the respelling that builds
    // on it.
    tell_mended(work);
    for (const CaseChange &change : case_changes)
        respell(work, change);
    for (const LauncherChange &change : launcher_changes)
        relaunch(work, change);
}

void tell_changes_left(FixWork *work, const std::vector<CaseChange> &case_changes,
                       const std::vector<LauncherChange> &launcher_changes)
{
    for (const CaseChange &change : case_changes)
        tell(work, false, "rules.case", 0,
             about_file() + "rule " + std::to_string(change.rule + 1) + "'s suffix not made " +
                 quoted(change.suffix) + ": the file is left as it is");
    // Changes with an empty target are passed over, as there is no new launcher to name.
    for (const LauncherChange &change : launcher_changes)
        if (!change.to.empty())
            tell(work, false, change.kind, 0,
                 about_file() + "rule " + std::to_string(change.rule + 1) + "'s launcher not made " +
                     quoted(change.to) + ": the file is left as it is");
}
