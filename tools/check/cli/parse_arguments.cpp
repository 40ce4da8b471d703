/*
 * Turns the command line into CheckOptions in one pass, stopping at the first complaint. Each
 * argument is tried as a form option, then as a mode, then as a card option, and what remains must
 * be a folder. Folders are gathered on the side and become START and TREE only after the loop,
 * once their number is known to be one or two.
 */
#include "cli/cli.h"

#include "text/text.h"

#include <algorithm>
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

// The option that sets the report's form, by its name, or "".
static std::string form_option(const std::string &arg)
{
    if (arg == "--json")
        return arg;
    // "--format=json" and "--format=plain" share one name, so the two together count as given
    // twice, while "--formatted" is left to be refused as an unknown option.
    if (arg == "--format" || arg.rfind("--format=", 0) == 0)
        return "--format";
    return "";
}

// The form an option names, or what is wrong with it.
static std::string take_form(const std::string &arg, int *form)
{
    if (arg == "--json" || arg == "--format=json") {
        *form = FORM_JSON;
        return "";
    }
    if (arg == "--format=plain") {
        *form = FORM_PLAIN;
        return "";
    }
    // A bare "--format" is one character shorter than the prefix, and substr throws for a start
    // past the end; min makes the value empty instead.
    std::string value = arg.substr(std::min(arg.size(), std::string("--format=").size()));
    if (value.empty())
        return "--format needs =plain or =json";
    return "unknown form \"" + shortened(value) + "\": --format takes plain or json";
}

// The caller passes why empty: text already in it skips the loop and returns false. On failure
// options may be partly filled.
bool parse_arguments(int argc, char **argv, CheckOptions *options, std::string *why)
{
    std::vector<std::string> places;
    bool sd = false;
    std::string form_given;  // the option that set the form
    for (int i = 1; i < argc && why->empty(); i++) {
        std::string arg = argv[i];
        std::string form = form_option(arg);
        bool card_option = arg == "--sd" || arg == "--no-sd";
        int mode = arg == "--fix" ? MODE_FIX : arg == "--diff" ? MODE_DIFF : MODE_CHECK;
        if (!form.empty() && form_given.empty()) {
            form_given = form;
            *why = take_form(arg, &options->form);
        } else if (!form.empty()) {
            *why = form == form_given ? form + " given twice" : "--json and --format do not go together";
        } else if (mode != MODE_CHECK && options->mode == mode) {
            *why = arg + " given twice";
        } else if (mode != MODE_CHECK && options->mode != MODE_CHECK) {
            *why = "--fix and --diff do not go together";
        } else if (mode != MODE_CHECK) {
            options->mode = mode;
        } else if ((arg == "--sd" && sd) || (arg == "--no-sd" && options->no_sd)) {
            *why = arg + " given twice";
        } else if (card_option && (sd || options->no_sd)) {
            // They say opposite things.
            *why = "--sd and --no-sd do not go together";
        } else if (arg == "--sd" && (i + 1 == argc || argv[i + 1][0] == '\0')) {
            *why = "--sd needs MOUNT";
        } else if (arg == "--sd") {
            sd = true;
            // Stepping i past MOUNT keeps it from being read again as a folder.
            options->mount = argv[++i];
        } else if (arg == "--no-sd") {
            options->no_sd = true;
        } else {
            *why = wrong_argument(arg);
            // A refused argument is pushed too, but why is then set and the function returns
            // before places is used.
            places.push_back(arg);
        }
    }
    if (why->empty() && places.empty())
        *why = "no START";
    if (why->empty() && places.size() > 2)
        *why = std::to_string(places.size()) + " folders; START and CARD at most";
    if (!why->empty())
        return false;
    options->start = places[0];
    options->tree = places.size() == 2 ? places[1] : places[0];
    // With one folder TREE equals START, and this flag lets choose_start tell that default from a
    // TREE the user typed.
    options->tree_given = places.size() == 2;
    return true;
}
