/*
 * Turns Markdown and roff pages into plain strings that tests can compare with what programs
 * print. A Markdown table goes through table_rows, which finds it by its header, then cells_of,
 * which cuts a row into cells, and slots_of, which cuts a cell into parallel values. A man page
 * goes through man_section, whose lines roff_text then turns into readable text. Nothing is kept
 * between calls, so the helpers can be used in any order.
 */
#include "doc_text.h"

#include "child.h"
#include "temp_tree.h"

#include <cstring>
#include <sstream>
#include <stdexcept>

std::string source_file(const std::string &relative)
{
    return read_file(std::string(TAVRO_SOURCE_DIR) + "/" + relative);
}

// A newline ends a line rather than starting another: "a\n\nb\n" gives "a", "" and "b", and empty
// text gives no lines.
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
    // No escape here begins another, so their order does not matter. Font changes and \& print
    // nothing and map to "".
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
        // An escape that is not in the table passes through with its backslash, so it shows up in
        // a comparison instead of vanishing.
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
            // Steps over the closing quote. Where there is none, i ends one past the size, which
            // still stops the outer loop.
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
    // Unescaping comes after the joining: .BI \-\-size " N" first gives \-\-size N, its space kept
    // by the quotes, and then --size N.
    return unescape(text);
}

std::vector<std::string> man_section(const std::string &page, const std::string &name)
{
    std::vector<std::string> section;
    bool in = false;
    for (const std::string &line : lines_of(page)) {
        if (line.rfind(".SH", 0) == 0) {
            // An unquoted heading of two words gives two arguments and matches no name, but it
            // still ends the section before it.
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

std::string trim(const std::string &s)
{
    size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

std::vector<std::string> split(const std::string &s, const std::string &by)
{
    // Empty parts are kept, so the result has at least one part, which slots_of relies on. The
    // separator must not be empty, or start would never advance.
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at; (at = s.find(by, start)) != std::string::npos; start = at + by.size())
        parts.push_back(trim(s.substr(start, at - start)));
    parts.push_back(trim(s.substr(start)));
    return parts;
}

std::vector<std::string> table_rows(const std::string &text, const std::string &header, std::string *error)
{
    std::vector<std::string> lines = lines_of(text);
    size_t at = 0;
    while (at < lines.size() && trim(lines[at]) != header)
        at++;
    if (at == lines.size()) {
        *error = "no table with the header " + header;
        return {};
    }
    std::vector<std::string> rows;
    // The line after the header is skipped unread. *error is written on failure alone, so callers
    // pass in an empty string.
    for (size_t i = at + 2; i < lines.size() && trim(lines[i]).rfind('|', 0) == 0; i++)
        rows.push_back(trim(lines[i]));
    return rows;
}

std::vector<std::string> cells_of(const std::string &row)
{
    // Drops the outer bars first, as they would give an empty cell at both ends. The row must not
    // be empty.
    return split(row.substr(1, row.size() - 2), "|");
}

int whole_number(const std::string &s, int *value)
{
    size_t used = 0;
    try {
        *value = std::stoi(s, &used);
    } catch (const std::exception &) {
        return 0;
    }
    // stoi stops at the first character that is no digit, so "4x" is refused here, although *value
    // is already 4.
    return used != 0 && used == s.size();
}

static std::vector<std::string> words(const std::string &s)
{
    std::istringstream in(s);
    std::vector<std::string> w;
    for (std::string word; in >> word;)
        w.push_back(word);
    return w;
}

std::vector<std::string> slots_of(const std::string &cell)
{
    std::vector<std::string> slots = split(cell, " / ");
    std::vector<std::string> first = words(slots[0]);
    for (std::string &slot : slots) {
        std::vector<std::string> own = words(slot);
        // For "stick up / down", "down" is one word short of the first slot's two, so it takes one
        // leading word, "stick".
        if (own.size() < first.size())
            own.insert(own.begin(), first.begin(), first.begin() + static_cast<long>(first.size() - own.size()));
        slot.clear();
        for (const std::string &w : own)
            slot += (slot.empty() ? "" : " ") + w;
    }
    return slots;
}
