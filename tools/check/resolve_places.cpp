#include "options.h"

#include "console_card.h"
#include "exit_status.h"
#include "usage.h"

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

// TREE as the console names it: with --sd, the same place under /mnt/sd;
// without it, its real path on this machine, as tavro sees it when run
// here. False when TREE is not on the card at MOUNT.
static bool console_path(const std::string &tree, const std::string &mount, std::string *path)
{
    if (mount.empty()) {
        *path = tree;
        return true;
    }
    std::string inside;
    if (mount == "/")
        inside = tree == "/" ? "" : tree;
    else if (tree == mount)
        inside = "";
    else if (tree.compare(0, mount.size() + 1, mount + "/") == 0)
        inside = tree.substr(mount.size());
    else
        return false;
    *path = CONSOLE_CARD + inside;
    return true;
}

int resolve_places(const CheckOptions &options, CheckPlaces *places)
{
    DIR *start = opendir(options.start.c_str());
    if (start == nullptr)
        return cannot_use("START", options.start, strerror(errno));
    closedir(start);
    if (!real_path(options.tree, &places->tree))
        return cannot_use("TREE", options.tree, strerror(errno));
    if (!options.mount.empty() && !real_path(options.mount, &places->mount))
        return cannot_use("MOUNT", options.mount, strerror(errno));
    int error = folder_error(places->tree);
    if (error != 0)
        return cannot_use("TREE", options.tree, strerror(error));
    error = places->mount.empty() ? 0 : folder_error(places->mount);
    if (error != 0)
        return cannot_use("MOUNT", options.mount, strerror(error));
    if (!console_path(places->tree, places->mount, &places->console_tree))
        return cannot_use("TREE", options.tree, "not on the card at --sd MOUNT");
    return EXIT_CLEAN;
}
