#include "report/report.h"

#include "report/json_lines.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

// The findings of each part, in the order they are printed and counted,
// and the parts' names in the data.
static std::array<const Findings *, 4> parts(const Report &report)
{
    return {&report.card_findings, &report.start_findings, &report.rule_findings, &report.walk_findings};
}
static const char *const PART_NAMES[] = {"card", "start", "rules", "walk"};

// A line a file is printed often: in large blocks, not a write a page.
static const size_t STDOUT_BUFFER = 1 << 16;

// The errno of the first flush of stdout that failed, or 0.
static int report_error = 0;

void flush_report()
{
    if (fflush(stdout) != 0 && report_error == 0)
        report_error = errno;
}

void begin_report()
{
    setvbuf(stdout, nullptr, _IOFBF, STDOUT_BUFFER);
}

// One plain line, with its newline.
static void put_line(std::string_view line)
{
    fwrite_unlocked(line.data(), 1, line.size(), stdout);
    putc_unlocked('\n', stdout);
}

static bool as_json(const ReportOut *out)
{
    return out->form == FORM_JSON;
}

void print_rule_lines(ReportOut *out, const Report &report)
{
    for (const RuleLine &line : report.rule_lines) {
        if (as_json(out))
            json_rule_line(out, line);
        else
            put_line(line.text);
    }
}

void print_file_line(ReportOut *out, const FileLine &line)
{
    out->files++;
    if (as_json(out))
        json_file_line(out, line);
    else
        put_line(line.text);
}

void print_findings(ReportOut *out, const Report &report)
{
    std::array<const Findings *, 4> all = parts(report);
    for (Level level : {WARNING, NOTE}) {
        for (size_t p = 0; p < all.size(); p++) {
            for (const Finding &finding : *all[p]) {
                if (finding.level != level)
                    continue;
                (level == WARNING ? out->warnings : out->notes)++;
                std::string text = (level == WARNING ? "warning: " : "note: ") + finding.text;
                if (as_json(out))
                    json_finding(out, finding, PART_NAMES[p], text);
                else
                    put_line(text);
            }
        }
    }
    // What a plain check ends in where --fix would mend some of it.
    int mended = 0;
    for (const Findings *part : all)
        for (const Finding &finding : *part)
            mended += finding.level == WARNING && finding.facts.fixable;
    if (!as_json(out) && !out->fix_command.empty() && mended > 0)
        put_line(std::string(FIX_MENDS) + std::to_string(mended) + " of the warnings above: " + out->fix_command);
    flush_report();
}

void print_diff(ReportOut *out, const std::string &diff)
{
    if (!as_json(out)) {
        fwrite(diff.data(), 1, diff.size(), stdout);
        return;
    }
    std::string_view rest = diff;
    while (!rest.empty()) {
        size_t end = rest.find('\n');
        json_diff_line(out, rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
}

void print_unchanged(ReportOut *out, int why, const std::string &text)
{
    if (as_json(out))
        json_unchanged(out, why, text);
    else
        put_line(text);
}

void print_remedy(ReportOut *out, const RemedyLine &remedy)
{
    std::string text = (!remedy.fixed ? "not fixed: " : remedy.written ? "fixed: " : "would fix: ") + remedy.text;
    if (as_json(out))
        json_remedy(out, remedy, text);
    else
        put_line(text);
}

void print_write(ReportOut *out, const WriteLine &write)
{
    out->write_lines = write.lines;
    if (as_json(out)) {
        json_write(out, write);
        return;
    }
    for (const std::string &line : write.lines)
        put_line(line);
}

void print_section(ReportOut *out, int section, const std::string &text)
{
    if (as_json(out))
        json_section(out, section, text);
    else
        put_line(text);
}

int print_end(ReportOut *out, int status)
{
    if (as_json(out))
        json_end(out, status);
    flush_report();
    if (!ferror(stdout))
        return status;
    // A failed write drops what stdio held: the error is known where a
    // flush of ours failed, not where stdio's own write of a full buffer did.
    fprintf(stderr, "tavro-check: cannot write the report to standard output%s%s\n", report_error != 0 ? ": " : "",
            report_error != 0 ? strerror(report_error) : "");
    // What --fix did to the card, which the report would have said.
    for (const std::string &line : out->write_lines)
        fprintf(stderr, "tavro-check: %s\n", line.c_str());
    return EXIT_UNUSABLE;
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
