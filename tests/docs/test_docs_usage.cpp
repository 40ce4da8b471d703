// Each tool's usage line and options as --help prints them, held to its
// man page and the README; and tavro-check's words for a wrong argument,
// held to the samples that show them.
#include "doc_text.h"

#include <gtest/gtest.h>
#include <set>

namespace {

struct Tool {
    const char *name;
    const char *binary;
    const char *man_page;
};
const Tool TOOLS[] = {
    {"tavro-desktop", TAVRO_DESKTOP_BINARY, "docs/man/tavro-desktop.1"},
    {"tavro-check", TAVRO_CHECK_BINARY, "docs/man/tavro-check.1"},
};

// "tavro-check [--sd MOUNT] START [TREE]": --help's first line without
// its "usage: ".
std::string usage_of(const std::string &help)
{
    const std::string prefix = "usage: ";
    std::string first = help.substr(0, help.find('\n'));
    return first.rfind(prefix, 0) == 0 ? first.substr(prefix.size()) : "";
}

// The page's first synopsis form, up to .br, as one line of text.
std::string synopsis_of(const std::string &page)
{
    std::string text;
    for (const std::string &line : man_section(page, "SYNOPSIS")) {
        if (line == ".br")
            break;
        std::string words = roff_text(line);
        if (!words.empty())
            text += (text.empty() ? "" : " ") + words;
    }
    return text;
}

// Whether the text holds the line as code of its own: in backquotes, or
// alone on an indented line.
bool holds_as_code(const std::string &text, const std::string &line)
{
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
        char before = at == 0 ? '\n' : text[at - 1];
        char after = at + line.size() < text.size() ? text[at + line.size()] : '\n';
        if ((before == '`' && after == '`') || ((before == ' ' || before == '\n') && after == '\n'))
            return true;
    }
    return false;
}

// "--scale N", "--help": the options --help lists, one a line, each
// with its argument's name, up to the two spaces before what it does.
std::set<std::string> help_options(const std::string &help)
{
    std::set<std::string> options;
    for (const std::string &line : lines_of(help))
        if (line.rfind("  --", 0) == 0)
            options.insert(line.substr(2, line.find("  ", 2) - 2));
    return options;
}

// The tags of the OPTIONS section, the line after each .TP, as text.
std::set<std::string> man_options(const std::string &page)
{
    std::set<std::string> options;
    std::vector<std::string> section = man_section(page, "OPTIONS");
    for (size_t i = 0; i + 1 < section.size(); i++)
        if (section[i] == ".TP")
            options.insert(roff_text(section[i + 1]));
    return options;
}

// "--fix", "--no-sd": each "--", a lower-case letter and what follows of
// letters and dashes, wherever the text holds one. A scan rather than
// std::regex, whose inlined matcher GCC 12 finds maybe-uninitialized in
// an optimised sanitizer build, where our warnings are errors.
std::vector<std::string> option_words(const std::string &text)
{
    auto letter = [](char c) { return c >= 'a' && c <= 'z'; };
    std::vector<std::string> words;
    for (size_t at = 0; at + 2 < text.size();) {
        if (text.compare(at, 2, "--") != 0 || !letter(text[at + 2])) {
            at++;
            continue;
        }
        size_t end = at + 3;
        while (end < text.size() && (letter(text[end]) || text[end] == '-'))
            end++;
        words.push_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

// One line for each option that one side has and the other has not;
// also for an option word of --help's text that its list leaves out.
std::vector<std::string> option_problems(const std::string &help, const std::string &page)
{
    std::set<std::string> listed = help_options(help), documented = man_options(page);
    std::vector<std::string> problems;
    for (const std::string &o : listed)
        if (documented.count(o) == 0)
            problems.push_back(o + ": in --help, not in the man page's OPTIONS");
    for (const std::string &o : documented)
        if (listed.count(o) == 0)
            problems.push_back(o + ": in the man page's OPTIONS, not in --help's list");
    // "--sd MOUNT" and "--format=FORM" are the options --sd and --format.
    std::set<std::string> names;
    for (const std::string &o : listed)
        names.insert(o.substr(0, o.find_first_of(" =")));
    std::set<std::string> unlisted;
    for (const std::string &word : option_words(help))
        if (names.count(word) == 0)
            unlisted.insert(word);
    for (const std::string &o : unlisted)
        problems.push_back(o + ": in --help's text, not in its list");
    return problems;
}

// The lines a code block shows after "$ COMMAND", without the block's
// indent, each ending in a newline; "" when no block shows the command.
std::string sample_after(const std::string &text, const std::string &command)
{
    std::vector<std::string> lines = lines_of(text);
    for (size_t i = 0; i < lines.size(); i++) {
        size_t at = lines[i].find_first_not_of(' ');
        if (at == std::string::npos || lines[i].substr(at) != "$ " + command)
            continue;
        std::string shown;
        // The block goes on while its lines keep its indent.
        for (size_t j = i + 1; j < lines.size() && lines[j].find_first_not_of(' ') == at; j++)
            shown += lines[j].substr(at) + "\n";
        return shown;
    }
    return "";
}

}  // namespace

TEST(UsageDocs, ReadmeAndManSynopsisGiveTheUsageLine)
{
    const std::string readme = source_file("README.md");
    for (const Tool &t : TOOLS) {
        SCOPED_TRACE(t.name);
        std::string usage = usage_of(output_of({t.binary, "--help"}));
        ASSERT_EQ(usage.rfind(std::string(t.name) + " ", 0), 0u) << "--help does not start with its usage line";
        EXPECT_TRUE(holds_as_code(readme, usage)) << "README.md lacks `" << usage << "`";
        EXPECT_EQ(synopsis_of(source_file(t.man_page)), usage) << t.man_page << "'s SYNOPSIS";
    }
}

TEST(UsageDocs, HelpAndManPageListTheSameOptions)
{
    for (const Tool &t : TOOLS) {
        SCOPED_TRACE(t.name);
        std::string help = output_of({t.binary, "--help"});
        std::string page = source_file(t.man_page);
        ASSERT_FALSE(help_options(help).empty()) << help;
        EXPECT_EQ(joined(option_problems(help, page)), "") << "--help against " << t.man_page;
    }
}

// A --help and a page that agree, changed one way at a time.
TEST(UsageDocs, AnOptionOnOneSideOnlyIsNamed)
{
    const std::string help = "usage: tool [--size N] [--fast] DIR\n"
                             "Does it.\n\n"
                             "  --size N    how big\n"
                             "  --fast      quickly\n"
                             "  --help      this text\n";
    const std::string page = ".TH TOOL 1\n.SH OPTIONS\n.TP\n.BI \\-\\-size \" N\"\nHow big.\n"
                             ".TP\n.B \\-\\-fast\nQuickly.\n.TP\n.B \\-\\-help\nThis text.\n"
                             ".SH SEE ALSO\n.TP\n.B \\-\\-other\n";
    ASSERT_EQ(joined(option_problems(help, page)), "");
    struct Case {
        const char *what;
        std::string help, page;
        std::vector<std::string> problems;
    };
    auto changed = [](std::string text, const std::string &from, const std::string &to) {
        return text.replace(text.find(from), from.size(), to);
    };
    const Case cases[] = {
        {"a new option in --help", help + "  --quiet     say less\n", page,
         {"--quiet: in --help, not in the man page's OPTIONS"}},
        {"an option only the page has", changed(help, "  --fast      quickly\n", ""), page,
         {"--fast: in the man page's OPTIONS, not in --help's list", "--fast: in --help's text, not in its list"}},
        {"an option named in the text alone", help + "With --quiet-mode, and -- DIR.\n", page,
         {"--quiet-mode: in --help's text, not in its list"}},
        {"another argument name", help, changed(page, "\" N\"", "\" SIZE\""),
         {"--size N: in --help, not in the man page's OPTIONS",
          "--size SIZE: in the man page's OPTIONS, not in --help's list"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(option_problems(c.help, c.page), c.problems);
    }
}

// The documents show what a wrong argument prints, word for word.
TEST(UsageDocs, TheSampleOfAnUnknownOptionIsWhatTavroCheckPrints)
{
    const std::string printed =
        output_of({"/bin/sh", "-c", "\"$0\" --frobnicate 2>&1 >/dev/null", TAVRO_CHECK_BINARY});
    ASSERT_EQ(printed.rfind("tavro-check: unknown option --frobnicate\n", 0), 0u) << printed;
    for (const char *document : {"README.md", "docs/tavro-check.md"}) {
        SCOPED_TRACE(document);
        EXPECT_EQ(sample_after(source_file(document), "tavro-check --frobnicate"), printed);
    }
}
