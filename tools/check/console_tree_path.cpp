/*
 * Maps a path under the mount to the console's: with mount /media/a, /media/a/games becomes
 * /mnt/sd/games. Outside the mount it returns false and leaves *path alone.
 */
#include "card_view.h"

#include "console_card.h"

bool console_tree_path(const std::string &tree, const std::string &mount, std::string *path)
{
    // Empty or begins with a slash, so it can be joined to CONSOLE_CARD directly.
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
