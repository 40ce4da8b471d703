/*
 * Sorts launchers by how they are written and words what keeps one from starting. The caller does
 * the stat and passes in its error and result; launcher_problem turns these into a reason, or ""
 * when there is none.
 */
#include "rules/rules.h"

#include "card/card.h"
#include "start_file_kind.h"

#include <cerrno>

bool runs_itself(const char *launcher)
{
    return std::string(launcher) == "*";
}

bool is_relative(const char *launcher)
{
    // An empty launcher counts as relative.
    return !runs_itself(launcher) && launcher[0] != '/';
}

bool on_console_card(const std::string &launcher)
{
    return path_within(launcher, CONSOLE_CARD);
}

bool may_execute(const struct stat &st)
{
    return (st.st_mode & 0111) != 0;
}

std::string executable_problem(const struct stat &st, bool on_fat_card)
{
    if (S_ISDIR(st.st_mode))
        return "is a folder, not a program";
    if (S_ISREG(st.st_mode) && (on_fat_card || may_execute(st)))
        return "";
    return "is not an executable file";
}

std::string launcher_problem(int error, const struct stat &st, bool on_fat_card)
{
    // A part of the path that is a file is as missing as one that is not there.
    if (error == ENOENT || error == ENOTDIR)
        return LAUNCHER_MISSING;
    // Must come before st is read, which a failed stat does not fill in.
    if (error != 0)
        return cannot_be_looked_at(error);
    return executable_problem(st, on_fat_card);
}
