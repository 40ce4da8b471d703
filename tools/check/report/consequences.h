// What tavro does then, as the warnings say it: written once here for
// every warning that ends in it. What follows a start file's troubles
// (BACK_TO_MENU, NO_FILE_STARTS) is shared with tavro-desktop, in
// tools/start_files.
#pragma once

#include "app/browser_texts.h"
#include "start_file_kind.h"

#include <string>

// tavro enters with chdir, then reads with opendir and getcwd: when
// either of those fails it stands in the folder, but its listing is the
// old one.
inline const std::string KEEPS_OLD_LISTING =
    std::string("tavro prints \"") + READ_ERROR_MESSAGE +
    "\", keeps the previous folder's listing on the screen with the arrow on its first entry, and stands in this "
    "one: a file picked there is started here";
