#include "desktop_card.h"

#include "card/card.h"
#include "cli/cli.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

// START and TREE as tavro-check takes them: the start folder, and the
// card's tree from it. The one place that picks them.
static CheckOptions check_options(const std::string &start, const std::string &sd)
{
    CheckOptions options;
    options.start = start;
    options.tree = start;
    options.mount = sd;
    return options;
}

int find_desktop_card(const std::string &start, const std::string &sd, DesktopCard *card, std::string *why)
{
    *card = DesktopCard();
    // --sd's faults in tavro-desktop's words, before tavro-check's own
    // resolve_places, which would name itself.
    if (!sd.empty()) {
        char real[PATH_MAX];
        struct stat st;
        if (realpath(sd.c_str(), real) == nullptr || stat(real, &st) != 0) {
            *why = "cannot use --sd '" + sd + "': " + strerror(errno);
            return 0;
        }
        if (!S_ISDIR(st.st_mode)) {
            *why = "cannot use --sd '" + sd + "': " + strerror(ENOTDIR);
            return 0;
        }
        if (!path_within(start, real)) {
            *why = "cannot use --sd '" + sd + "': the start folder " + start + " is not on it";
            return 0;
        }
    }
    CheckPlaces places;
    if (resolve_places(check_options(start, sd), &places) != 0 || places.mount.empty())
        return 1;
    card->mount = places.mount;
    card->console_start = places.console_start;
    return 1;
}
