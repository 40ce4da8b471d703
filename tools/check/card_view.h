// Whether the check takes the console's view of TREE: decided once, in
// resolve_places, from --sd, --no-sd and the mount that holds TREE, and
// told in the findings on the card's file system.
#pragma once

#include "findings.h"
#include "options.h"

#include <string>

// TREE as the console names it with the card mounted at mount: the same
// place under /mnt/sd. False when TREE is not on it.
bool console_tree_path(const std::string &tree, const std::string &mount, std::string *path);
// The mount that holds places->tree, kept for the findings; without --sd
// (places->mount empty) it decides the view: on FAT the console's, the
// mount point taken as /mnt/sd; on anything else, exFAT included (the
// console cannot read it), this machine's.
void take_card_view(const PathMount &mount, CheckPlaces *places);
// The note that a FAT mount was taken as the card, and the warning that
// TREE is on exFAT.
void card_findings(const CheckPlaces &places, Findings *findings);
