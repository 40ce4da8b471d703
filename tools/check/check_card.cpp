#include "check_card.h"

#include "card_view.h"
#include "check_rules.h"
#include "exit_status.h"
#include "report.h"
#include "start_files.h"
#include "walk.h"

int check_card(const CheckPlaces &places)
{
    Report report;
    LaunchRules rules = {};
    begin_report();
    card_findings(places, &report.card_findings);
    check_font_file(&report.start_findings);
    RulesText rules_text = read_rules(&rules, !places.mount.empty(), &report.rule_lines, &report.start_findings);
    // The rules are known before the walk, which prints the file lines
    // as it finds them; the rules are then weighed against what it found
    // them used for.
    print_rule_lines(report);
    RuleUses uses =
        walk_tree(places.tree, places.console_tree, !places.mount.empty(), &rules, &report.walk_findings);
    check_rules(&rules, uses, places.mount, rules_text, &report.rule_findings);
    print_findings(report);
    free_rules(&rules);
    return report.warning_count() > 0 ? EXIT_WARNINGS : EXIT_CLEAN;
}
