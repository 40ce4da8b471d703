// The names of a card as the walk files them (NameEnds), made by hand:
// each under the longest of the ends the fix asks for that ends it. For
// the fixer's tests and the fuzz target, which hold --fix to what it
// weighs.
#pragma once

#include "fix/fix.h"

#include <string>
#include <vector>

inline NameEnds filed_names(const std::string &bytes, const std::vector<std::string> &names)
{
    NameEnds ends;
    ends.ends = ends_to_weigh(bytes);
    ends.filed.resize(ends.ends.size());
    for (const std::string &name : names) {
        long best = -1;
        for (size_t e = 0; e < ends.ends.size(); e++) {
            const std::string &end = ends.ends[e];
            bool ends_it = end.size() <= name.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
            if (ends_it && (best < 0 || end.size() > ends.ends[static_cast<size_t>(best)].size()))
                best = static_cast<long>(e);
        }
        if (best >= 0 && ends.filed[static_cast<size_t>(best)].count++ == 0)
            ends.filed[static_cast<size_t>(best)].name = ends.filed[static_cast<size_t>(best)].path = name;
    }
    return ends;
}
