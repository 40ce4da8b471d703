#include "walk/walk_steps.h"

#include "card/card.h"
#include "rules/rules.h"
#include "text/text.h"
#include "start_file_kind.h"

#include <cerrno>

// A relative launcher is looked for in the folder where it is used; on
// the card, as FAT looks names up, whatever their case, and as FAT lets
// every file run.
void record_relative_use(Walk *walk, FolderVisit *folder, int rule)
{
    if (folder->noted[rule])
        return;
    folder->noted[rule] = true;
    int dirfd = folder->dirfd;
    const Place &place = *folder->place;
    const char *launcher = walk->rules->launchers[rule];
    struct stat st = {};
    std::string found;
    int error = 0;
    if (walk->console_view)
        error = stat_case_blind(dirfd, launcher, &st, &found);
    else if (fstatat(dirfd, launcher, &st, 0) != 0)
        error = errno;
    std::string where = both_names(place.rel + (found.empty() ? launcher : found), place.console_rel + launcher);
    std::string problem = launcher_problem(error, st, walk->console_view);
    walk->uses->by_rule[rule].relative_uses.push_back(
        {problem.empty(), where + " " + (problem.empty() ? "is there" : problem)});
}
