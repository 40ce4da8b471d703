/*
 * Walks every slot, not just the counted ones, since load_rules can stop with an uncounted slot
 * allocated.
 */
#include "launch_rules.h"

#include <cstdlib>

void free_rules(LaunchRules *rules)
{
    for (int i = 0; i < MAX_RULES; i++) {
        free(rules->suffixes[i]);
        free(rules->launchers[i]);
        rules->suffixes[i] = NULL;
        rules->launchers[i] = NULL;
    }
    rules->count = 0;
}
