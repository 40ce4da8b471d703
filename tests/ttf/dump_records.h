// The records that ttf_dump prints, and where two of them first differ.
#pragma once

#include <string>
#include <vector>

struct DumpRecord {
    std::string title;
    std::vector<std::string> lines;
};

std::vector<DumpRecord> parse_dump(const std::string &out);

// "" when the two are the same; else the first difference: the pixel
// (x, y) of a surface row with both values, or both lines.
std::string first_difference(const DumpRecord &sdl, const DumpRecord &layer);
