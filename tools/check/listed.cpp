#include "message_text.h"

// So that a line stays readable however many items there are.
static const size_t ITEMS_PER_LINE = 10;

std::string listed(const std::vector<std::string> &items, const char *between)
{
    std::string line;
    for (size_t i = 0; i < items.size() && i < ITEMS_PER_LINE; i++)
        line += (i == 0 ? "" : between) + items[i];
    if (items.size() > ITEMS_PER_LINE)
        line += " and " + std::to_string(items.size() - ITEMS_PER_LINE) + " more";
    return line;
}
