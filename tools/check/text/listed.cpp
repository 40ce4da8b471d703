/*
 * Joins message items into one capped line, and names a rule by its number, suffix and launcher.
 */
#include "text/text.h"

std::string listed(const std::vector<std::string> &items, const char *between)
{
    return listed_first(items, items.size(), between);
}

std::string listed_first(const std::vector<std::string> &first, size_t total, const char *between)
{
    std::string line;
    for (size_t i = 0; i < first.size() && i < ITEMS_PER_LINE; i++)
        line += (i == 0 ? "" : between) + first[i];
    // Counted from total, not first.size(): 12 items of which ten were kept end in "and 2 more".
    if (total > ITEMS_PER_LINE)
        line += " and " + std::to_string(total - ITEMS_PER_LINE) + " more";
    return line;
}

std::string rule_name(const LaunchRules *rules, int i)
{
    return "rule " + std::to_string(i + 1) + " " + quoted_pair(rules->suffixes[i], rules->launchers[i]);
}
