#include "text/text.h"

#include "app/browser_texts.h"

#include <cstdio>
#include <cstring>

namespace {
// The browser's format cut at its two "%s", once: a line a file is then
// three pieces and two names, without a printf. A format with any other
// conversion keeps snprintf.
struct ExecPieces {
    std::string before, between, after;
    bool cut = false;
    ExecPieces()
    {
        std::string format = EXEC_LINE_FORMAT;
        size_t first = format.find("%s");
        size_t second = first == std::string::npos ? first : format.find("%s", first + 2);
        if (second == std::string::npos || format.find('%', second + 2) != std::string::npos ||
            format.find('%') != first || format.find('%', first + 2) != second)
            return;
        before = format.substr(0, first);
        between = format.substr(first + 2, second - first - 2);
        after = format.substr(second + 2);
        // The format ends the line; the report adds its own newline.
        if (!after.empty() && after.back() == '\n')
            after.pop_back();
        cut = true;
    }
};
}  // namespace

static std::string printed(const std::string &a, const std::string &b)
{
    int n = snprintf(nullptr, 0, EXEC_LINE_FORMAT, a.c_str(), b.c_str());
    std::string line(static_cast<size_t>(n) + 1, '\0');
    snprintf(&line[0], line.size(), EXEC_LINE_FORMAT, a.c_str(), b.c_str());
    line.resize(static_cast<size_t>(n));
    if (!line.empty() && line.back() == '\n')
        line.pop_back();
    return line;
}

void append_exec_line(std::string *out, const std::string &command, const std::string &name)
{
    static const ExecPieces pieces;
    if (!pieces.cut) {
        *out += printed(shown(command), shown(name));
        return;
    }
    *out += pieces.before;
    append_shown(out, command);
    *out += pieces.between;
    append_shown(out, name);
    *out += pieces.after;
}
