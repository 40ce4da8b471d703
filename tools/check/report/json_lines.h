// The report's records as JSON Lines, for report.cpp: one object a line,
// its "type" first and its "text", where it has one, the plain line.
#pragma once

#include "report/report.h"

void json_rule_line(ReportOut *out, const RuleLine &line);
void json_file_line(ReportOut *out, const FileLine &line);
// part: "card", "start", "rules" or "walk"; text: the plain line.
void json_finding(ReportOut *out, const Finding &finding, const char *part, const std::string &text);
void json_diff_line(ReportOut *out, std::string_view line);
void json_unchanged(ReportOut *out, int why, const std::string &text);
void json_remedy(ReportOut *out, const RemedyLine &remedy, const std::string &text);
void json_write(ReportOut *out, const WriteLine &write);
void json_section(ReportOut *out, int section, const std::string &text);
void json_end(ReportOut *out, int status);
