// A private mount namespace in which "/usr/gp2x/gp2xmenu" exists: /usr is
// overlaid, and the menu is the recorder program, so the hand-over can be
// checked for real without touching the machine's /usr.
#pragma once

#include "child.h"

#include <functional>
#include <string>

// Runs body in a forked child inside such a namespace, with TAVRO_RECORD
// set to record_path so the menu writes what it got there. When the
// namespace cannot be made (no permission), returns false and says why.
bool run_with_menu(const std::function<int()> &body, const std::string &record_path,
                   ChildResult *result, std::string *why_not);
