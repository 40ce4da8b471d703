// What tavro does then, as the warnings say it: written once here for
// every warning that ends in it.
#pragma once

#include "app/browser_texts.h"

#include <string>

// Without a font it can open.
inline const std::string BACK_TO_MENU = "tavro goes straight back to the menu";
// Without a rule.
inline const std::string NO_FILE_STARTS = "no file can start";
// tavro enters with chdir, then reads with opendir and getcwd: when
// either of those fails it stands in the folder, but its listing is the
// old one.
inline const std::string KEEPS_OLD_LISTING =
    std::string("tavro prints \"") + READ_ERROR_MESSAGE +
    "\", keeps the previous folder's listing on the screen with the arrow on its first entry, and stands in this "
    "one: a file picked there is started here";
