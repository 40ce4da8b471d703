/*
 * Sorts the arguments into options and one or two places, in any order, and fills options only
 * with places once the whole line has been accepted.
 */
#include "options.h"

#include <vector>

bool parse_arguments(int argc, char **argv, CheckOptions *options)
{
    std::vector<std::string> places;
    bool sd = false;
    for (int i = 1; i < argc; i++) {
        // A repeated --sd, or one with no MOUNT after it, falls through to the '-' test and is
        // refused.
        std::string arg = argv[i];
        // --sd and --no-sd say opposite things: either, once.
        if (arg == "--sd" && i + 1 < argc && argv[i + 1][0] != '\0' && !sd && !options->no_sd) {
            options->mount = argv[++i];
            sd = true;
        } else if (arg == "--no-sd" && !sd && !options->no_sd) {
            options->no_sd = true;
        } else if (arg.empty() || arg[0] == '-') {
            return false;
        } else {
            places.push_back(arg);
        }
    }
    if (places.empty() || places.size() > 2)
        return false;
    options->start = places[0];
    // With START alone, TREE is the same folder.
    options->tree = places.size() == 2 ? places[1] : places[0];
    return true;
}
