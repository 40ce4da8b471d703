// The files tavro opens at start, by their bare names, in the folder it
// starts in (START, the working directory): Vera.ttf and tavro.conf.
#pragma once

#include "card/card.h"
#include "report/report.h"
#include "launch/launch_rules.h"
#include "rules/rules.h"

#include <string>
#include <vector>

// The most of tavro.conf worth reading: ten pairs of 511-byte tokens fill
// 10 KiB, so a longer file is plainly no rules file, and need not be
// loaded whole to say so. The web page reads no more of it from the card
// than this and one byte (tools/web/device_facts.cpp).
const long RULES_READ_LIMIT = 1 << 20;

// Each finding names its file by `places` (start_file_facts).
// Whether the start file `name` is a regular file that can be read, safe
// to open. If not, a warning saying what it is and what tavro does then,
// in the words tavro-desktop uses too (tools/start_files).
bool start_file_is_regular(const CheckPlaces &places, const char *name, Findings *findings);
// Vera.ttf, opened with the browser's own open_font.
void check_font_file(const CheckPlaces &places, Findings *findings);
// tavro.conf into a zeroed table, a line per rule: read with load_rules,
// as tavro reads it, and a second time on its own for what load_rules
// skips. In the card's view (a FAT card, or --sd) a tavro.conf spelt
// otherwise but for case is read, as the console's FAT finds it. What
// its text tells the checks of the rules, such as that it is plainly no
// rules file.
RulesText read_rules(const CheckPlaces &places, LaunchRules *rules, std::vector<RuleLine> *rule_lines,
                     Findings *findings);

// The file `name` read whole, also when it was swapped since it was
// looked at: opened without waiting, so that a FIFO cannot block the
// check, and read only while it is a regular file. False with a reason.
bool read_regular_file(const std::string &name, std::string *bytes, std::string *why);

// Warnings for the temporary files a tavro-check --fix that was cut off
// left beside tavro.conf.
void check_leftovers(const CheckPlaces &places, Findings *findings);

// The name tavro.conf is read by, or "" with a warning: in the card's
// view, one spelt otherwise but for case where tavro.conf is missing, as
// the console's FAT finds it.
std::string rules_file_name(const CheckPlaces &places, Findings *findings);
