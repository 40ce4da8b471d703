#include "doc_text.h"

#include "child.h"
#include "temp_tree.h"

#include <cstring>

std::string source_file(const std::string &relative)
{
    return read_file(std::string(TAVRO_SOURCE_DIR) + "/" + relative);
}

std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos)
            nl = text.size();
        lines.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    return lines;
}

// The escapes these pages use, as they print.
static std::string unescape(const std::string &s)
{
    static const struct {
        const char *escape, *text;
    } ESCAPES[] = {
        {"\\-", "-"},      {"\\(mu", "\xC3\x97"}, {"\\(lq", "\xE2\x80\x9C"}, {"\\(rq", "\xE2\x80\x9D"},
        {"\\fB", ""},      {"\\fI", ""},          {"\\fR", ""},              {"\\fP", ""},
        {"\\&", ""},       {"\\ ", " "},          {"\\e", "\\"},
    };
    std::string out;
    for (size_t i = 0; i < s.size();) {
        bool matched = false;
        for (const auto &e : ESCAPES) {
            size_t n = strlen(e.escape);
            if (s.compare(i, n, e.escape) == 0) {
                out += e.text;
                i += n;
                matched = true;
                break;
            }
        }
        if (!matched)
            out += s[i++];
    }
    return out;
}

// A macro's arguments: split at spaces, a double-quoted one kept whole.
static std::vector<std::string> arguments(const std::string &s)
{
    std::vector<std::string> args;
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == ' ') {
            i++;
            continue;
        }
        std::string arg;
        if (s[i] == '"') {
            for (i++; i < s.size() && s[i] != '"'; i++)
                arg += s[i];
            i++;
        } else {
            for (; i < s.size() && s[i] != ' '; i++)
                arg += s[i];
        }
        args.push_back(arg);
    }
    return args;
}

std::string roff_text(const std::string &line)
{
    if (line.empty() || (line[0] != '.' && line[0] != '\''))
        return unescape(line);
    size_t space = line.find(' ');
    std::string macro = line.substr(1, space == std::string::npos ? std::string::npos : space - 1);
    std::vector<std::string> args = arguments(space == std::string::npos ? "" : line.substr(space + 1));
    std::string text;
    if (macro == "B" || macro == "I" || macro == "R") {
        for (const std::string &a : args)
            text += (text.empty() ? "" : " ") + a;
    } else if (macro.size() == 2 && strchr("BIR", macro[0]) != nullptr && strchr("BIR", macro[1]) != nullptr) {
        // Alternating fonts: the arguments run together.
        for (const std::string &a : args)
            text += a;
    } else {
        return "";
    }
    return unescape(text);
}

std::vector<std::string> man_section(const std::string &page, const std::string &name)
{
    std::vector<std::string> section;
    bool in = false;
    for (const std::string &line : lines_of(page)) {
        if (line.rfind(".SH", 0) == 0) {
            std::vector<std::string> args = arguments(line.substr(3));
            in = args.size() == 1 && args[0] == name;
            continue;
        }
        if (in)
            section.push_back(line);
    }
    return section;
}

std::string output_of(const std::vector<std::string> &argv)
{
    return run_program(argv, "/").out;
}

std::string joined(const std::vector<std::string> &lines)
{
    std::string s;
    for (const std::string &l : lines)
        s += "\n  " + l;
    return s;
}
