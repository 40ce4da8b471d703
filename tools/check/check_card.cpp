#include "check_card.h"

#include "check_rules.h"
#include "exit_status.h"
#include "report.h"
#include "start_files.h"
#include "walk.h"

int check_card(const CheckPlaces &places)
{
    Report report;
    LaunchRules rules = {};
    check_font_file(&report.start_findings);
    bool rules_file = read_rules(&rules, !places.mount.empty(), &report.rule_lines, &report.start_findings);
    // The rules are weighed against what the walk finds them used for.
    RuleUses uses = walk_tree(places.tree, places.console_tree, !places.mount.empty(), &rules, &report);
    check_rules(&rules, uses, places.mount, rules_file, &report.rule_findings);
    print_report(report);
    free_rules(&rules);
    return report.warning_count() > 0 ? EXIT_WARNINGS : EXIT_CLEAN;
}
