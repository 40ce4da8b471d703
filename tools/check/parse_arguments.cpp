#include "options.h"

#include <vector>

bool parse_arguments(int argc, char **argv, CheckOptions *options)
{
    std::vector<std::string> places;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        if (arg == "--sd" && i + 1 < argc && options->mount.empty())
            options->mount = argv[++i];
        else if (arg.empty() || arg[0] == '-')
            return false;
        else
            places.push_back(arg);
    }
    if (places.empty() || places.size() > 2)
        return false;
    options->start = places[0];
    options->tree = places.size() == 2 ? places[1] : places[0];
    return true;
}
