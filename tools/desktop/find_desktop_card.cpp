#include "desktop_card.h"

#include "card/card.h"
#include "cli/cli.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

// START and TREE as tavro-check takes them from DIR alone (choose_start):
// the card's tavro folder where DIR is the card, the card's root as TREE
// where DIR is tavro's folder on one. The one place that picks them.
static bool check_options(const std::string &start, const std::string &sd, CheckOptions *options,
                          CheckPlaces *places)
{
    options->start = start;
    options->tree = start;
    options->mount = sd;
    StartAsker asker;
    asker.program = "tavro-desktop";
    asker.takes_tree = false;
    return choose_start(options, places, asker) == 0;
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
    CheckOptions options;
    CheckPlaces places;
    if (!check_options(start, sd, &options, &places))
        return 0;
    card->start = options.start;
    card->found_by = places.start_found.empty() ? "" : places.start_found_by;
    if (resolve_places(options, &places) != 0 || places.mount.empty())
        return 1;
    card->mount = places.mount;
    card->console_start = places.console_start;
    PathMount mount;
    card->label_as_file = find_mount(places.mount, &mount) == 1 && lists_label_as_file(mount, places.mount);
    return 1;
}
