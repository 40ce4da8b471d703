#include "check.h"

#include <cstdio>

// A token too long for tavro is shown by its start alone.
static const size_t SHOWN_START = 40;

std::string shown(const std::string &bytes)
{
    std::string out;
    for (unsigned char c : bytes) {
        // The backslash too, so that a name holding "\x0a" itself cannot
        // pass for one holding a newline.
        if (c < 32 || c == 127 || c == '\\') {
            char escaped[5];
            snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string shortened(const std::string &token)
{
    if (token.size() < static_cast<size_t>(TOKEN_BUFFER_SIZE))
        return shown(token);
    return shown(token.substr(0, SHOWN_START)) + "...";
}

std::string rule_name(const LaunchRules *rules, int i)
{
    return "rule " + std::to_string(i + 1) + " \"" + shortened(rules->suffixes[i]) + " " +
           shortened(rules->launchers[i]) + "\"";
}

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

static const size_t ITEMS_PER_LINE = 10;

std::string listed(const std::vector<std::string> &items)
{
    std::string line;
    for (size_t i = 0; i < items.size() && i < ITEMS_PER_LINE; i++)
        line += (i == 0 ? "" : " ") + items[i];
    if (items.size() > ITEMS_PER_LINE)
        line += " and " + std::to_string(items.size() - ITEMS_PER_LINE) + " more";
    return line;
}

bool runs_itself(const char *launcher)
{
    return std::string(launcher) == "*";
}

bool is_relative(const char *launcher)
{
    return !runs_itself(launcher) && launcher[0] != '/';
}

void warn(Findings *findings, const std::string &text)
{
    findings->push_back({WARNING, text});
}

void note(Findings *findings, const std::string &text)
{
    findings->push_back({NOTE, text});
}

int Report::warning_count() const
{
    int n = 0;
    for (const Findings *part : {&start_findings, &rule_findings, &walk_findings})
        for (const Finding &f : *part)
            n += f.level == WARNING;
    for (const Findings &uses : relative_uses)
        for (const Finding &f : uses)
            n += f.level == WARNING;
    return n;
}
