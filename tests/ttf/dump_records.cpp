/*
 * Splits a dump's text into titled records and describes the first place where SDL_ttf's record
 * and the layer's differ. Equal records give an empty string. Surface rows are reported by pixel,
 * other lines whole.
 */
#include "dump_records.h"

#include <sstream>

std::vector<DumpRecord> parse_dump(const std::string &out)
{
    std::vector<DumpRecord> records;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        // "== a" starts a record titled "a"; lines before the first title belong to no record and
        // are dropped.
        if (line.rfind("== ", 0) == 0)
            records.push_back({line.substr(3), {}});
        else if (!records.empty())
            records.back().lines.push_back(line);
    }
    return records;
}

namespace {

// The part of a surface row after its kind ("index " or "blit "), or ""
// for other lines.
std::string row_kind(const std::string &line)
{
    for (const char *kind : {"index ", "blit "})
        if (line.rfind(kind, 0) == 0)
            return kind;
    return "";
}

std::string line_or_end(const std::vector<std::string> &lines, size_t i)
{
    return i < lines.size() ? "'" + lines[i] + "'" : "(no more lines)";
}

}  // namespace

std::string first_difference(const DumpRecord &sdl, const DumpRecord &layer)
{
    if (sdl.title != layer.title)
        return "title: SDL_ttf '" + sdl.title + "', layer '" + layer.title + "'";
    // Runs to the end of the longer record, so a line that only one side has counts as a
    // difference.
    for (size_t i = 0; i < sdl.lines.size() || i < layer.lines.size(); ++i) {
        if (i < sdl.lines.size() && i < layer.lines.size()) {
            const std::string &a = sdl.lines[i];
            const std::string &b = layer.lines[i];
            if (a == b)
                continue;
            std::string kind = row_kind(a);
            if (!kind.empty() && kind == row_kind(b)) {
                // All lines before i are equal, so counting rows of this kind on one side gives y
                // for both. After two index rows, "index 0012" against "index 0022" stops at x =
                // 8; less the 6 characters of "index ", that is pixel (2, 2).
                size_t y = 0;
                for (size_t j = 0; j < i; ++j)
                    y += row_kind(sdl.lines[j]) == kind;
                size_t x = kind.size();
                while (x < a.size() && x < b.size() && a[x] == b[x])
                    ++x;
                std::ostringstream where;
                where << kind << "pixel (" << x - kind.size() << ", " << y << "): SDL_ttf '"
                      << (x < a.size() ? a.substr(x, 1) : "(end)") << "', layer '"
                      << (x < b.size() ? b.substr(x, 1) : "(end)") << "'\n  SDL_ttf " << a
                      << "\n  layer   " << b;
                return where.str();
            }
        }
        return "SDL_ttf " + line_or_end(sdl.lines, i) + ", layer " + line_or_end(layer.lines, i);
    }
    return "";
}
