// The files tavro opens at start, by their bare names, in the folder it
// starts in (START, the working directory): Vera.ttf and tavro.conf.
#pragma once

#include "card/card.h"
#include "report/report.h"
#include "launch/launch_rules.h"
#include "rules/rules.h"

#include "start_file_kind.h"

#include <cstdint>
#include <string>
#include <vector>

// tavro reads ten pairs of tokens of at most 511 bytes, which fill about
// 10 KiB: a tavro.conf longer than this is far past anything it can use,
// and is read no further (one byte more, to know). The web page reads no
// more of it from the card than this and one byte
// (tools/web/device_facts.cpp).
const long RULES_READ_LIMIT = 1 << 20;
// Why a tavro.conf over RULES_READ_LIMIT is no rules file, as the check
// and --fix both say it: "tavro.conf: holds more than ... bytes, ...".
std::string too_large_verdict();

// Each finding names its file by `places` (start_file_facts).
// Whether the start file `file`, spelt `name`, is a regular file that can
// be read, safe to open. If not, a warning saying what it is and what
// tavro does then, in the words tavro-desktop uses too
// (tools/start_files).
bool start_file_is_regular(const CheckPlaces &places, const std::string &name, StartFile file,
                           Findings *findings);
// Vera.ttf, by the name font_file_name finds: opened with the browser's
// own open_font, then made to draw what tavro draws first (the start
// folder's path as the title, ".", "..", the arrow and the font's own
// name) with the browser's own render_text, in a child process where one
// can be made; a warning where a text comes out without a pixel of ink,
// or SDL_ttf kills the process that draws it.
void check_font_file(const CheckPlaces &places, Findings *findings);
// tavro.conf into a zeroed table, a line per rule: read with load_rules,
// as tavro reads it, and a second time on its own for what load_rules
// skips. In the card's view (a FAT card, or --sd) a tavro.conf spelt
// otherwise but for case is read, as the console's FAT finds it. What
// its text tells the checks of the rules, such as that it is plainly no
// rules file.
RulesText read_rules(const CheckPlaces &places, LaunchRules *rules, std::vector<RuleLine> *rule_lines,
                     Findings *findings);

// The file `name` read whole, or its first `most` bytes, also when it
// was swapped since it was looked at: opened without waiting, so that a
// FIFO cannot block the check, and read only while it is a regular file.
// False with a reason.
bool read_regular_file(const std::string &name, std::string *bytes, std::string *why, size_t most = SIZE_MAX);
// tavro.conf's bytes for its second reading and for --fix: at most
// RULES_READ_LIMIT + 1 of them, so that a file over the bound is known as
// such without being read whole.
bool read_rules_bytes(const std::string &name, std::string *bytes, std::string *why);
// Whether bytes so read are over the bound.
bool over_read_limit(const std::string &bytes);

// Warnings for what holds the names of --fix's temporary files beside
// tavro.conf: a file a cut-off run left, which --fix removes where it
// reads and may replace tavro.conf, as rules_text says; or anything else,
// which it leaves, and which keeps it from writing.
void check_leftovers(const CheckPlaces &places, const RulesText &rules_text, Findings *findings);

// The name tavro.conf is read by, or "" with a warning: in the card's
// view, one spelt otherwise but for case where tavro.conf is missing, as
// the console's FAT finds it. With `renamed`, where "" is returned for a
// lone tavro.conf.txt, it gets that name, whose rules the check reads as
// they will be once it is renamed (--fix does not write it).
std::string rules_file_name(const CheckPlaces &places, Findings *findings, std::string *renamed = nullptr);
// The same for Vera.ttf: in the card's view, one spelt otherwise but for
// case (as Windows writes VERA.TTF), with a note; else Vera.ttf.
std::string font_file_name(const CheckPlaces &places, Findings *findings);
// The first entry of the working folder, in byte order, spelt like
// `name` but for case and not as `name` itself: the one the console's FAT
// opens as `name` where no entry is spelt so. "" where there is none.
std::string other_case_spelling(const std::string &name);
