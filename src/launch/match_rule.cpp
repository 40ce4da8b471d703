/*
 * Tries the rules in table order, so an earlier suffix wins over a later one.
 */
#include "launch_rules.h"

#include <cstdio>
#include <cstring>

static bool ends_with(const char *name, size_t name_len, const char *suffix)
{
    size_t suffix_len = strlen(suffix);
    // The length test keeps the compare from starting before name.
    return suffix_len <= name_len && memcmp(name + name_len - suffix_len, suffix, suffix_len) == 0;
}

int match_rule(const char *name, const LaunchRules *rules, char *command)
{
    size_t name_len = strlen(name);
    for (int i = 0; i < rules->count; i++) {
        if (!ends_with(name, name_len, rules->suffixes[i]))
            continue;
        // A launcher of "*" runs the file itself: "game.gpe" becomes "./game.gpe".
        if (strcmp(rules->launchers[i], "*") == 0)
            snprintf(command, COMMAND_BUFFER_SIZE, "./%s", name);
        else
            snprintf(command, COMMAND_BUFFER_SIZE, "%s", rules->launchers[i]);
        return i;
    }
    return -1;
}
