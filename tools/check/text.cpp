#include "check.h"

#include "screen/screen_drawing.h"

#include <cstdio>

// A token too long for tavro is shown by its start alone.
static const size_t SHOWN_START = 40;

struct CodeRange {
    unsigned long first, last;
};

// Controls, format characters and separators, every space but U+0020,
// DEL among them: generated from UnicodeData.txt.
static const CodeRange ESCAPED[] = {
#include "escaped_ranges.inc"
};

static bool escaped(unsigned long cp)
{
    for (const CodeRange &r : ESCAPED)
        if (cp >= r.first && cp <= r.last)
            return true;
    return cp == '\\';
}

static std::string hex_byte(unsigned char c)
{
    char out[5];
    snprintf(out, sizeof out, "\\x%02x", c);
    return out;
}

// Length and code point of the UTF-8 character at p, valid already.
static size_t decode(const unsigned char *p, unsigned long *cp)
{
    size_t n = p[0] < 0x80 ? 1 : p[0] < 0xE0 ? 2 : p[0] < 0xF0 ? 3 : 4;
    unsigned long v = n == 1 ? p[0] : p[0] & (0x7F >> n);
    for (size_t i = 1; i < n; i++)
        v = (v << 6) | (p[i] & 0x3F);
    *cp = v;
    return n;
}

// As the browser draws the name: valid UTF-8 as UTF-8, anything else as
// Latin-1, by the browser's own test on the whole name.
std::string shown(const std::string &bytes)
{
    std::string out;
    bool utf8 = bytes.find('\0') == std::string::npos && is_valid_utf8(bytes.c_str());
    const unsigned char *p = reinterpret_cast<const unsigned char *>(bytes.data());
    size_t i = 0;
    while (i < bytes.size()) {
        unsigned long cp = p[i];
        size_t n = utf8 ? decode(p + i, &cp) : 1;
        if (!utf8 && cp >= 0x80) {
            out += hex_byte(p[i]);
        } else if (escaped(cp)) {
            if (cp < 0x80) {
                out += hex_byte(static_cast<unsigned char>(cp));
            } else {
                // Room for any unsigned long, though a code point needs six digits.
                char u[32];
                snprintf(u, sizeof u, "\\u{%04lX}", cp);
                out += u;
            }
        } else {
            out.append(bytes, i, n);
        }
        i += n;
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

std::string listed(const std::vector<std::string> &items, const char *between)
{
    std::string line;
    for (size_t i = 0; i < items.size() && i < ITEMS_PER_LINE; i++)
        line += (i == 0 ? "" : between) + items[i];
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
