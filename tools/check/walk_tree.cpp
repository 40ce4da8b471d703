/*
 * Opens TREE and walks it from empty relative paths, returning the rule uses gathered on the way;
 * a failed open becomes a warning and leaves them empty.
 */
#include "walk.h"

#include <cerrno>

RuleUses walk_tree(const std::string &tree_path, const std::string &console_path, bool console_view,
                   const LaunchRules *rules, Report *report)
{
    RuleUses uses;
    Walk walk = {rules, report, &uses, console_view};
    // TREE itself may be a symlink.
    int fd = open(tree_path.c_str(), FOLDER_FLAGS & ~O_NOFOLLOW);
    int error = errno;
    if (fd < 0)
        warn_unreadable(&walk, folder_name(""), error);
    else
        visit_folder(&walk, fd, {"", "", console_path});
    return uses;
}
