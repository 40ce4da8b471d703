#include "message_text.h"

#include "app/browser_texts.h"

#include <cstdio>

std::string exec_line(const std::string &command, const std::string &name)
{
    std::string a = shown(command), b = shown(name);
    int n = snprintf(nullptr, 0, EXEC_LINE_FORMAT, a.c_str(), b.c_str());
    std::string line(static_cast<size_t>(n) + 1, '\0');
    snprintf(&line[0], line.size(), EXEC_LINE_FORMAT, a.c_str(), b.c_str());
    line.resize(static_cast<size_t>(n));
    // The format ends the line; the report adds its own newline.
    if (!line.empty() && line.back() == '\n')
        line.pop_back();
    return line;
}
