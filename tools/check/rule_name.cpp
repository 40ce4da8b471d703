/*
 * Builds the label that findings name a rule by.
 */
#include "message_text.h"

std::string rule_name(const LaunchRules *rules, int i)
{
    // Index 0 prints as "rule 1".
    return "rule " + std::to_string(i + 1) + " \"" + shortened(rules->suffixes[i]) + " " +
           shortened(rules->launchers[i]) + "\"";
}
