/*
 * Prints the rules, the files and then the findings, going over all the parts once for each level,
 * so that every warning comes before the first note.
 */
#include "report.h"

#include <array>
#include <cstdio>

// The findings of each part, in the order they are printed and counted.
static std::array<const Findings *, 3> parts(const Report &report)
{
    // Pointers into report, not copies: they hold only while it lives.
    return {&report.start_findings, &report.rule_findings, &report.walk_findings};
}

static void print_lines(const std::vector<std::string> &lines)
{
    for (const std::string &line : lines)
        printf("%s\n", line.c_str());
}

void print_report(const Report &report)
{
    print_lines(report.rule_lines);
    print_lines(report.file_lines);
    for (Level level : {WARNING, NOTE})
        for (const Findings *part : parts(report))
            for (const Finding &finding : *part)
                if (finding.level == level)
                    printf("%s%s\n", level == WARNING ? "warning: " : "note: ", finding.text.c_str());
    fflush(stdout);
}

int Report::warning_count() const
{
    // Counted from the same parts that are printed, so the count agrees with the "warning: "
    // lines.
    int n = 0;
    for (const Findings *part : parts(*this))
        for (const Finding &finding : *part)
            n += finding.level == WARNING;
    return n;
}
