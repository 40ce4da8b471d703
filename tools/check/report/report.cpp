#include "report/report.h"

#include <array>
#include <cstdio>

// The findings of each part, in the order they are printed and counted.
static std::array<const Findings *, 4> parts(const Report &report)
{
    return {&report.card_findings, &report.start_findings, &report.rule_findings, &report.walk_findings};
}

// A line a file is printed often: in large blocks, not a write a page.
static const size_t STDOUT_BUFFER = 1 << 16;

void begin_report()
{
    setvbuf(stdout, nullptr, _IOFBF, STDOUT_BUFFER);
}

void print_rule_lines(const Report &report)
{
    for (const std::string &line : report.rule_lines)
        print_line(line);
}

void print_line(const std::string &line)
{
    fwrite_unlocked(line.data(), 1, line.size(), stdout);
    putc_unlocked('\n', stdout);
}

void print_findings(const Report &report)
{
    for (Level level : {WARNING, NOTE})
        for (const Findings *part : parts(report))
            for (const Finding &finding : *part)
                if (finding.level == level)
                    printf("%s%s\n", level == WARNING ? "warning: " : "note: ", finding.text.c_str());
    fflush(stdout);
}

int Report::warning_count() const
{
    int n = 0;
    for (const Findings *part : parts(*this))
        for (const Finding &finding : *part)
            n += finding.level == WARNING;
    return n;
}

void warn(Findings *findings, const std::string &text, const FindingFacts &facts)
{
    findings->push_back({WARNING, text, facts});
}

void note(Findings *findings, const std::string &text, const FindingFacts &facts)
{
    findings->push_back({NOTE, text, facts});
}
