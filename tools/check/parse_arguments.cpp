#include "options.h"

#include "message_text.h"

#include <vector>

// main takes these, each as the one argument.
static bool works_alone(const std::string &arg)
{
    return arg == "--help" || arg == "-h" || arg == "--version";
}

// What is wrong with one argument, or "". An argument is shown and cut,
// as the check's own lines are.
static std::string wrong_argument(const std::string &arg)
{
    if (works_alone(arg))
        return arg + " takes no other argument";
    if (arg.empty())
        return "an empty argument";
    if (arg[0] == '-')
        return "unknown option " + shortened(arg);
    return "";
}

bool parse_arguments(int argc, char **argv, CheckOptions *options, std::string *why)
{
    std::vector<std::string> places;
    bool sd = false;
    for (int i = 1; i < argc && why->empty(); i++) {
        std::string arg = argv[i];
        if (arg == "--sd" && sd) {
            *why = "--sd given twice";
        } else if (arg == "--sd" && i + 1 == argc) {
            *why = "--sd needs MOUNT";
        } else if (arg == "--sd") {
            sd = true;
            options->mount = argv[++i];
        } else {
            *why = wrong_argument(arg);
            places.push_back(arg);
        }
    }
    if (why->empty() && places.empty())
        *why = "no START";
    if (why->empty() && places.size() > 2)
        *why = std::to_string(places.size()) + " folders; START and TREE at most";
    if (!why->empty())
        return false;
    options->start = places[0];
    options->tree = places.size() == 2 ? places[1] : places[0];
    return true;
}
