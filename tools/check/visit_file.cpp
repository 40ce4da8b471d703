/*
 * Takes one entry from its name to its findings: the name is matched against the rules, the report
 * gets its line, and then the entry itself is looked up. The line and the matches are recorded
 * whatever the entry turns out to be; the launcher checks need both a rule and a usable file.
 */
#include "walk.h"

#include "fat_names.h"
#include "launcher_kind.h"
#include "message_text.h"

// A file that its rule runs itself, without execute permission.
static void check_self_run(Walk *walk, const std::string &path, int rule)
{
    std::string text = path + ": no execute permission, but " + rule_name(walk->rules, rule) + " runs it itself";
    if (walk->console_view)
        note_walk(walk, text + " (harmless on the console's FAT card, where every file may run)");
    else
        warn_walk(walk, text + "; tavro prints its Exec line and nothing starts");
}

void visit_file(Walk *walk, int dirfd, const Place &place, const std::string &pc_name, bool no_types,
                bool *noted)
{
    std::string name = walk->console_view ? console_name(pc_name) : pc_name;
    std::string path = both_names(place.rel + pc_name, place.console_rel + name);
    char command[COMMAND_BUFFER_SIZE];
    int rule = match_rule(name.c_str(), walk->rules, command);
    walk->report->file_lines.push_back(path + ": " + (rule < 0 ? std::string("no rule") : exec_line(command, name)));
    note_matches(walk, pc_name, name, rule, path);

    struct stat target = {};
    // Looked up by pc_name, as this machine spells it, not by the name matched. It fills target,
    // which the permission test below reads.
    std::string odd = odd_kind(dirfd, pc_name.c_str(), &target);
    // In a typeless folder its warning says it once for every folder.
    if (!odd.empty() && !(no_types && S_ISDIR(target.st_mode)))
        warn_walk(walk, path + ": " + odd);
    // A negative rule means none matched, and must not index launchers.
    if (!odd.empty() || rule < 0)
        return;
    const char *launcher = walk->rules->launchers[rule];
    if (runs_itself(launcher) && !may_execute(target))
        check_self_run(walk, path, rule);
    if (is_relative(launcher))
        note_relative_use(walk, dirfd, place, rule, noted);
}
