/*
 * Writes each piece of the report as one JSON object on its own line. Every function follows the
 * same path: begin_record starts the object with its type, the add_ helpers append fields in the
 * order they are called, and end_record closes it and sends it to stdout. All of them share the
 * one buffer in out->record, so a record must be ended before the next is begun.
 */
#include "report/json_lines.h"

#include <cstdio>

// A record is made in out->record and written whole: a line a file, in
// the walk's stride.
static std::string *begin_record(ReportOut *out, const char *type)
{
    // assign drops the previous record's text, and the string's memory can serve again for the
    // next line.
    std::string *s = &out->record;
    s->assign("{\"type\":\"");
    *s += type;
    *s += '"';
    return s;
}

// The comma can always come first because begin_record has already written "type". The name goes
// out unescaped, so it must be a plain literal.
static void key(std::string *s, const char *name)
{
    *s += ",\"";
    *s += name;
    *s += "\":";
}

static void string_value(std::string *s, std::string_view bytes)
{
    *s += '"';
    append_json_chars(s, bytes);
    *s += '"';
}

static void add_string(std::string *s, const char *name, std::string_view bytes)
{
    key(s, name);
    string_value(s, bytes);
}

// Empty is null: the field does not apply.
static void add_string_or_null(std::string *s, const char *name, std::string_view bytes)
{
    // Use add_string instead where an empty value means something of its own, as a rule's text
    // does.
    if (bytes.empty()) {
        key(s, name);
        *s += "null";
    } else {
        add_string(s, name, bytes);
    }
}

static void add_number(std::string *s, const char *name, int n)
{
    key(s, name);
    *s += std::to_string(n);
}

// 0 is null: counted from 1, as the report counts.
static void add_count_or_null(std::string *s, const char *name, int n)
{
    // A line of 0 comes out as "line":null, a line of 3 as "line":3.
    if (n > 0) {
        add_number(s, name, n);
        return;
    }
    key(s, name);
    *s += "null";
}

static void add_bool(std::string *s, const char *name, bool b)
{
    key(s, name);
    *s += b ? "true" : "false";
}

static void end_record(ReportOut *out)
{
    out->record += "}\n";
    // Takes no lock on stdout, so no other thread may write there meanwhile. It goes through the
    // same stdio buffer as printf, which keeps the order of the output.
    fwrite_unlocked(out->record.data(), 1, out->record.size(), stdout);
}

void json_rule_line(ReportOut *out, const RuleLine &line)
{
    std::string *s = begin_record(out, "rule");
    add_number(s, "rule", line.rule);
    // The line the rule's findings name it by.
    add_count_or_null(s, "line", line.line);
    add_string(s, "suffix", line.suffix);
    add_string(s, "launcher", line.launcher);
    add_string(s, "text", line.text);
    end_record(out);
}

void json_file_line(ReportOut *out, const FileLine &line)
{
    std::string *s = begin_record(out, "file");
    // A folder ends in "/" or is empty, a console folder is followed by
    // "/": each piece is escaped on its own as the whole would be.
    key(s, "path");
    *s += '"';
    // A folder "games/" with the name "a.zip" makes "games/a.zip"; no joined string has to be
    // built for each file.
    append_json_chars(s, line.folder);
    append_json_chars(s, line.pc_name);
    *s += '"';
    key(s, "console_path");
    *s += '"';
    append_json_chars(s, line.console_folder);
    *s += '/';
    append_json_chars(s, line.name);
    *s += '"';
    add_count_or_null(s, "rule", line.rule);
    // Tells two cases apart: a file no rule takes has a null command, while a rule's command is
    // written as a string even if it is empty.
    if (line.rule > 0)
        add_string(s, "command", line.command);
    else
        add_string_or_null(s, "command", "");
    add_string(s, "name", line.name);
    add_string(s, "text", line.text);
    end_record(out);
}

void json_finding(ReportOut *out, const Finding &finding, const char *part, const std::string &text)
{
    std::string *s = begin_record(out, "finding");
    add_string(s, "level", finding.level == WARNING ? "warning" : "note");
    add_string(s, "part", part);
    // Kind, path, console path and line may each be null; level, part, fixable and text are there
    // for every finding.
    add_string_or_null(s, "kind", finding.facts.kind);
    add_string_or_null(s, "path", finding.facts.path);
    add_string_or_null(s, "console_path", finding.facts.console_path);
    add_count_or_null(s, "line", finding.facts.line);
    add_bool(s, "fixable", finding.facts.fixable);
    add_string(s, "text", text);
    end_record(out);
}

void json_diff_line(ReportOut *out, std::string_view line)
{
    std::string *s = begin_record(out, "diff");
    add_string(s, "text", line);
    end_record(out);
}

void json_unchanged(ReportOut *out, int why, const std::string &text)
{
    // why is the index here, so the order must match the values callers pass, and why must lie
    // from 0 to 3.
    static const char *const REASONS[] = {"clean", "not_sure", "unreadable", "too_large"};
    std::string *s = begin_record(out, "unchanged");
    add_string(s, "reason", REASONS[why]);
    add_string(s, "text", text);
    end_record(out);
}

void json_remedy(ReportOut *out, const RemedyLine &remedy, const std::string &text)
{
    std::string *s = begin_record(out, "fix");
    add_bool(s, "fixed", remedy.fixed);
    add_count_or_null(s, "line", remedy.line);
    add_string(s, "text", text);
    end_record(out);
}

void json_write(ReportOut *out, const WriteLine &write)
{
    // Indexed by write.result, from 0 to 4: a new result needs its word at the same position.
    static const char *const RESULTS[] = {"written", "not_needed", "refused", "failed", "would_write"};
    std::string *s = begin_record(out, "write");
    add_string(s, "result", RESULTS[write.result]);
    add_string_or_null(s, "path", write.path);
    add_string_or_null(s, "console_path", write.console_path);
    add_string_or_null(s, "backup", write.backup);
    key(s, "bytes");
    // Null when there are no bytes to show, but "" for a file that is empty: the pointer carries
    // that difference, which add_string_or_null would lose.
    if (write.bytes != nullptr)
        string_value(s, *write.bytes);
    else
        *s += "null";
    key(s, "lines");
    *s += '[';
    // No lines give [], and two give ["a","b"]: the comma goes before each item but the first.
    for (size_t i = 0; i < write.lines.size(); i++) {
        if (i > 0)
            *s += ',';
        string_value(s, write.lines[i]);
    }
    *s += ']';
    end_record(out);
}

void json_section(ReportOut *out, int section, const std::string &text)
{
    std::string *s = begin_record(out, "section");
    // Any section other than SECTION_DIFF is written as "fixed".
    add_string(s, "section", section == SECTION_DIFF ? "diff" : "fixed");
    add_string(s, "text", text);
    end_record(out);
}

void json_end(ReportOut *out, int status)
{
    std::string *s = begin_record(out, "end");
    // Plain numbers, not add_count_or_null: here 0 is a real answer, such as a status of 0 or no
    // warnings, and must not turn into null.
    add_number(s, "status", status);
    add_number(s, "warnings", out->warnings);
    add_number(s, "notes", out->notes);
    add_number(s, "files", out->files);
    end_record(out);
}
