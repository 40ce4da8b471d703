#include "check_card.h"

#include "card/card.h"
#include "rules/rules.h"
#include "report/report.h"
#include "start/start.h"
#include "walk/walk.h"
#include "fix/fix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A walk line of files that a rule takes only but for case is mended by
// --fix where the case remedy respells that rule.
static void mark_case_fixes(const std::vector<CaseChange> &changes, const RuleUses &uses, Findings *findings)
{
    for (const CaseChange &change : changes) {
        const RuleUse &use = uses.by_rule[change.rule];
        for (const PendingLine &line : use.case_lines)
            (*findings)[line.finding].facts.fixable = true;
        for (size_t i : use.pc_only_lines)
            (*findings)[i].facts.fixable = true;
    }
}

// fusefat lists the card's volume label as a file in its root; the
// console's kernel does not.
static bool label_listed_as_file(const CheckPlaces &places)
{
    return places.tree_mount_known && lists_label_as_file(places.tree_mount, places.tree);
}

// On exFAT the console reads nothing of the card, which its warning says:
// what this machine's driver leaves out of the entries is beside the point.
static void drop_typeless(const CheckPlaces &places, Findings *walk_findings)
{
    if (!places.tree_mount_known || places.tree_mount.kind != MOUNT_EXFAT)
        return;
    Findings kept;
    for (Finding &finding : *walk_findings)
        if (finding.facts.kind != "walk.no_types")
            kept.push_back(std::move(finding));
    walk_findings->swap(kept);
}

// tavro.gpe at the top of what is checked as the card, and a launcher
// under /mnt/sd missing: most likely tavro's own folder was given for the
// card, and the launchers were looked for in it.
static void hint_wrong_level(const CheckPlaces &places, Report *report)
{
    if (places.mount.empty() || places.console_start != CONSOLE_CARD)
        return;
    bool missing = false;
    for (const Finding &finding : report->rule_findings)
        missing = missing || finding.facts.kind == "rules.launcher_missing";
    int card = open(places.mount.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st;
    std::string found;
    bool program = card >= 0 && stat_case_blind(card, TAVRO_PROGRAM, &st, &found) == 0;
    if (card >= 0)
        close(card);
    if (missing && program)
        note(&report->card_findings,
             std::string(TAVRO_PROGRAM) + " is in the top folder of what is checked as the card, where the release "
             "puts it in tavro/: if this is tavro's own folder and not the whole card, the launchers under " +
                 CONSOLE_CARD + " were looked for in it; check the card itself",
             tree_facts(places, "card.tavro_at_top"));
}

// The programs no rule takes are mended by --fix where it can add the
// rule that starts them to the file it leaves.
static void mark_program_fix(const RulesText &text, const std::vector<CaseChange> &changes, const RuleUses &uses,
                             Findings *findings)
{
    if (uses.unstarted_count == 0 || !text.fix_reads || !text.replaceable)
        return;
    RulesFix fix = fix_rules_text(text.bytes, changes);
    if (program_rule(fix.fixed, uses.unstarted, uses.unstarted_count).empty())
        return;
    for (Finding &finding : *findings)
        if (finding.facts.kind == "walk.program_without_rule")
            finding.facts.fixable = true;
}

int check_card(const CheckPlaces &places, ReportOut *out, const CheckPass &pass)
{
    Report report;
    LaunchRules rules = {};
    bool console_view = !places.mount.empty();
    card_findings(places, &report.card_findings);
    check_font_file(places, &report.start_findings);
    RulesText rules_text = read_rules(places, &rules, &report.rule_lines, &report.start_findings);
    check_leftovers(places, rules_text, &report.start_findings);
    // The rules are known before the walk, which prints the file lines
    // as it finds them; the rules are then weighed against what it found
    // them used for.
    if (pass.listing)
        print_rule_lines(out, report);
    RuleUses uses = walk_tree(places.tree, places.console_tree, console_view, label_listed_as_file(places), pass.listing ? out : nullptr, &rules,
                              &report.walk_findings, pass.names);
    if (pass.launcher_changes != nullptr)
        pass.launcher_changes->clear();
    check_rules(&rules, uses, places.mount, rules_text, &report.rule_findings, pass.launcher_changes);
    hint_wrong_level(places, &report);
    std::vector<CaseChange> changes;
    if (console_view && rules_text.rules_file)
        changes = sure_case_changes(&rules, uses);
    mark_case_fixes(changes, uses, &report.walk_findings);
    mark_program_fix(rules_text, changes, uses, &report.walk_findings);
    // After the record's indexes into the walk's findings are used.
    drop_typeless(places, &report.walk_findings);
    if (pass.case_changes != nullptr)
        *pass.case_changes = changes;
    if (pass.unstarted != nullptr)
        *pass.unstarted = uses;
    if (pass.listing)
        print_findings(out, report);
    free_rules(&rules);
    return report.warning_count() > 0 ? EXIT_WARNINGS : EXIT_CLEAN;
}
