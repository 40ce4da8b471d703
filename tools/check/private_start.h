// Where --diff checks the fixed tavro.conf: nothing on the card is
// written.
#pragma once

#include <string>

// A folder of its own holding tavro.conf with the fixed bytes, spelt as
// START spells it, and a link to START's Vera.ttf, spelt so too: the check runs there
// as in START, with the same TREE, and nothing on the card is written.
struct PrivateStart {
    std::string dir;
    std::string rules_name;  // tavro.conf's spelling
    std::string font_name;   // Vera.ttf's, "" where START has none
    int start = -1;          // START, to go back to
};
// Made under $TMPDIR (or /tmp) as tavro-check-PID-XXXXXX, tavro.conf
// named rules_name, and entered; until it is left, SIGINT, SIGTERM,
// SIGHUP and SIGPIPE remove it before they end the run. Such folders of
// runs that no longer live (a SIGKILL) are removed first. False with why.
bool enter_private_start(const std::string &rules_name, const std::string &rules_bytes, PrivateStart *private_start,
                         std::string *why);
// tavro.conf there rewritten. False with why.
bool rewrite_private_rules(const PrivateStart &private_start, const std::string &rules_bytes, std::string *why);
// Back in START, the folder removed.
void leave_private_start(PrivateStart *private_start);
