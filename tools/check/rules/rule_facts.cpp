/*
 * Ties a finding to the line of rule i, which must be below MAX_RULES.
 */
#include "rules/rules_steps.h"

FindingFacts rule_facts(const char *kind, int i, const RulesText &text, bool fixable)
{
    FindingFacts facts;
    facts.kind = kind;
    facts.line = text.rule_line[i];
    facts.fixable = fixable;
    return facts;
}
