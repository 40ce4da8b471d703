#include "walk/walk_steps.h"

// Only the lengths of the ends are looked up, longest first: the first
// found is the name's longest end.
void record_name_end(Walk *walk, const std::string &name, const std::string &path)
{
    std::string_view whole(name);
    for (size_t length : walk->end_lengths) {
        if (length > whole.size())
            continue;
        auto found = walk->end_index.find(whole.substr(whole.size() - length));
        if (found == walk->end_index.end())
            continue;
        NameEnds::Filed &filed = walk->names->filed[found->second];
        if (filed.count++ == 0) {
            filed.name = name;
            filed.path = path;
        }
        return;
    }
}
