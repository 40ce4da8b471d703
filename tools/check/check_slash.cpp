#include "check_rules.h"

#include "launcher_kind.h"
#include "message_text.h"

#include <cstring>

// No name holds a "/", so a suffix with one never matches. Written the
// wrong way round, "/mnt/sd/gpsp/gpsp.gpe gba", the launcher's path is
// in the suffix's place.
bool check_slash(const LaunchRules *rules, int i, Findings *findings)
{
    const char *suffix = rules->suffixes[i], *launcher = rules->launchers[i];
    if (strchr(suffix, '/') == nullptr)
        return false;
    bool swapped = strchr(launcher, '/') == nullptr && !runs_itself(launcher);
    warn(findings, rule_name(rules, i) + ": its suffix holds a \"/\", which no name does, so tavro never matches it" +
                       (swapped ? "; the pair looks swapped: write \"" + shortened(launcher) + " " +
                                      shortened(suffix) + "\""
                                : std::string(": write the end of the names it is for, without a folder")));
    return true;
}
