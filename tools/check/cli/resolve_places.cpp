#include "cli/cli.h"

#include "card/card.h"
#include "report/report.h"
#include "start_file_kind.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

static bool real_path(const std::string &path, std::string *real)
{
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) == nullptr)
        return false;
    *real = resolved;
    return true;
}

// 0 for a folder, else why it is none. realpath takes a plain file too.
static int folder_error(const std::string &path)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return errno;
    return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

int resolve_places(const CheckOptions &options, CheckPlaces *places)
{
    DIR *start = opendir(options.start.c_str());
    if (start == nullptr)
        return cannot_use("START", options.start, plain_error(errno).c_str());
    closedir(start);
    if (!real_path(options.tree, &places->tree))
        return cannot_use("CARD", options.tree, plain_error(errno).c_str());
    if (!options.mount.empty() && !real_path(options.mount, &places->mount))
        return cannot_use("MOUNT", options.mount, plain_error(errno).c_str());
    int error = folder_error(places->tree);
    if (error != 0)
        return cannot_use("CARD", options.tree, plain_error(error).c_str());
    error = places->mount.empty() ? 0 : folder_error(places->mount);
    if (error != 0)
        return cannot_use("MOUNT", options.mount, plain_error(error).c_str());
    places->console_tree = places->tree;
    if (!places->mount.empty() && !console_tree_path(places->tree, places->mount, &places->console_tree))
        return cannot_use("CARD", options.tree, "not on the card at --sd MOUNT");
    // The console's view is decided here, once: --sd names the card,
    // --no-sd refuses it, and otherwise the mount that holds TREE says
    // whether it is a card. A table that cannot be read leaves this
    // machine's view.
    PathMount mount;
    if (!options.no_sd && find_mount(places->tree, &mount) == 1)
        take_card_view(mount, places);
    // Only the data names START's files by it: where it has no real path,
    // they go without one.
    std::string start_path;
    real_path(options.start, &start_path);
    place_start(start_path, places);
    return EXIT_CLEAN;
}
