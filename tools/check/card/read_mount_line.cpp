#include "card/card.h"

#include <vector>

static bool octal_digit(char c)
{
    return c >= '0' && c <= '7';
}

// The kernel writes a space, tab, newline or backslash in a path as a
// backslash and three octal digits (a byte, so the first is 0 to 3).
// A backslash followed by anything else stays as it is.
static std::string decoded(const std::string &field)
{
    std::string out;
    out.reserve(field.size());
    for (size_t i = 0; i < field.size(); i++) {
        bool escape = field[i] == '\\' && field.size() - i > 3 && field[i + 1] >= '0' && field[i + 1] <= '3' &&
                      octal_digit(field[i + 2]) && octal_digit(field[i + 3]);
        if (!escape) {
            out += field[i];
            continue;
        }
        out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
        i += 3;
    }
    return out;
}

// Fields are split at every single space: an empty source (a mount made
// with "") leaves two spaces in a row, and an empty field.
static std::vector<std::string> fields_of(const std::string &line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t space = line.find(' ', start);
        fields.push_back(line.substr(start, space == std::string::npos ? std::string::npos : space - start));
        if (space == std::string::npos)
            return fields;
        start = space + 1;
    }
}

// ID PARENT MAJOR:MINOR ROOT MOUNT-POINT OPTIONS [OPTIONAL...] - TYPE SOURCE SUPER-OPTIONS
int read_mount_line(const std::string &line, MountLine *out)
{
    const size_t fixed = 6;  // the fields before the optional ones
    std::vector<std::string> fields = fields_of(line);
    size_t dash = fixed;
    while (dash < fields.size() && fields[dash] != "-")
        dash++;
    if (dash >= fields.size() || fields.size() - dash < 3 || fields[dash + 1].empty())
        return 0;
    out->root = decoded(fields[3]);
    out->mount_point = decoded(fields[4]);
    out->fs_type = decoded(fields[dash + 1]);
    out->source = decoded(fields[dash + 2]);
    return 1;
}
