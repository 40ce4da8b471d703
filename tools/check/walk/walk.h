// The walk over TREE: tavro's listing of each folder, depth-first in the
// order tavro lists entries, a line per file with its command, the
// problems of files and folders, and what each rule is used for.
#pragma once

#include "launch/launch_rules.h"
#include "report/report.h"
#include "rules/rules.h"

#include <string>

// File lines printed to `out` as found, findings into `findings`.
// `console_path` is tree_path as the console names it; with
// `console_view` (the card's view: --sd or a FAT mount) names are matched
// as the console's FAT driver shows them, launchers looked up as it finds
// them, and every file may run.
// Without `out` no file line is printed: the findings and the record
// alone. The case lines' indexes in the record (case_lines,
// pc_only_lines) are those of the findings as they stand at the end.
// With `names`, every file's name is filed in it by its ends. With
// `label_as_file` TREE is the root of a mount that lists the card's volume
// label as a file (fusefat does), which the console never shows.
RuleUses walk_tree(const std::string &tree_path, const std::string &console_path, bool console_view,
                   bool label_as_file, ReportOut *out, const LaunchRules *rules, Findings *findings, NameEnds *names = nullptr);

