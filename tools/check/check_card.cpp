#include "check_card.h"

#include "card/card.h"
#include "rules/rules.h"
#include "report/report.h"
#include "start/start.h"
#include "walk/walk.h"

int check_card(const CheckPlaces &places, const CheckPass &pass)
{
    Report report;
    LaunchRules rules = {};
    bool console_view = !places.mount.empty();
    card_findings(places, &report.card_findings);
    check_font_file(&report.start_findings);
    RulesText rules_text = read_rules(&rules, console_view, &report.rule_lines, &report.start_findings);
    check_leftovers(rules_text, &report.start_findings);
    // The rules are known before the walk, which prints the file lines
    // as it finds them; the rules are then weighed against what it found
    // them used for.
    if (pass.listing)
        print_rule_lines(report);
    RuleUses uses =
        walk_tree(places.tree, places.console_tree, console_view, pass.listing, &rules, &report.walk_findings);
    check_rules(&rules, uses, places.mount, rules_text, &report.rule_findings);
    if (pass.case_changes != nullptr)
        *pass.case_changes =
            console_view && rules_text.rules_file ? sure_case_changes(&rules, uses) : std::vector<CaseChange>();
    if (pass.listing)
        print_findings(report);
    free_rules(&rules);
    return report.warning_count() > 0 ? EXIT_WARNINGS : EXIT_CLEAN;
}
