/*
 * Builds the facts that tie a finding to TREE or to a file in START, pairing this machine's path
 * with the console's, both from places settled beforehand.
 */
#include "card/card.h"

// A folder's path ends in "/".
static std::string as_folder(const std::string &path)
{
    return !path.empty() && path.back() == '/' ? path : path + "/";
}

FindingFacts tree_facts(const CheckPlaces &places, const std::string &kind)
{
    FindingFacts facts;
    facts.kind = kind;
    facts.path = "./";
    facts.console_path = as_folder(places.console_tree);
    return facts;
}

FindingFacts start_file_facts(const CheckPlaces &places, const std::string &name, const std::string &kind)
{
    FindingFacts facts;
    facts.kind = kind;
    std::string inside;
    // Equal paths must be caught first: path_within would leave an empty rest, on which substr(1)
    // throws. With TREE /a and START /a/b, the rest "/b" gives b/name.
    if (places.start == places.tree)
        facts.path = name;
    else if (!places.tree.empty() && path_within(places.start, places.tree, &inside))
        facts.path = inside.substr(1) + "/" + name;
    else if (!places.start.empty())
        facts.path = as_folder(places.start) + name;
    // In the card's view, named as the console's FAT shows it.
    if (!places.console_start.empty())
        facts.console_path = as_folder(places.console_start) + (places.mount.empty() ? name : console_name(name));
    return facts;
}
