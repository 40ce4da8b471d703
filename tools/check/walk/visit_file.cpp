#include "walk/walk_steps.h"

#include "card/card.h"
#include "rules/rules.h"
#include "text/text.h"
#include "report/report.h"

// A file that its rule runs itself, without execute permission: on the
// console's FAT card every file may run, so in the card's view that is a
// note, and only this machine's copy lacks the bits.
static void check_self_run(Walk *walk, FolderVisit *folder, const std::string &pc_name, const std::string &name,
                           const std::string &path, int rule)
{
    KindLine *line = kind_line(folder, LINE_SELF_RUN, rule, -1);
    if (line->count == 0) {
        line->fact = "walk.exec_bit";
        const std::string harmless = " (harmless on the console's FAT card, where every file may run)";
        std::string rule_runs = ", but " + rule_name(walk->rules, rule) + " runs";
        line->level = walk->console_view ? NOTE : WARNING;
        line->one = path + ": no execute permission" + rule_runs + " it itself" +
                    (walk->console_view ? harmless : "; tavro prints its Exec line and nothing starts");
        line->middle = " files, ";
        line->after = ", have no execute permission" + rule_runs + " them itself" +
                      (walk->console_view ? harmless : "; tavro prints their Exec lines and nothing starts");
    }
    add_entry(line, pc_name, name);
}

// A FIFO, a socket, a symlink that tavro lists as a file, and the like.
static void tell_odd(FolderVisit *folder, const std::string &pc_name, const std::string &name,
                     const std::string &path, const OddKind &odd)
{
    KindLine *line = kind_line(folder, LINE_ODD, -1, -1, odd.one);
    if (line->count == 0) {
        line->fact = odd.fact;
        line->one = path + ": " + odd.one;
        line->middle = " " + odd.many + ": ";
    }
    add_entry(line, pc_name, name);
}

// The file by both names, as both_names gives it, from the folder's
// parts that were shown once for all its files.
static void file_path(const FolderVisit *folder, const std::string &pc_name, const std::string &name,
                      std::string *path)
{
    path->assign(folder->shown_rel);
    append_shortened_name(path, pc_name);
    if (folder->one_name && name == pc_name)
        return;
    path->append(" (on the console: ");
    path->append(folder->shown_console_rel);
    append_shortened_name(path, name);
    path->append(")");
}

void visit_file(Walk *walk, FolderVisit *folder, const std::string &pc_name)
{
    if (walk->label_as_file && folder->place->rel.empty() && skip_volume_label(walk, folder, pc_name))
        return;
    std::string on_console;
    if (walk->console_view)
        on_console = console_name(pc_name);
    const std::string &name = walk->console_view ? on_console : pc_name;
    std::string &path = walk->path;
    file_path(folder, pc_name, name, &path);
    char command[COMMAND_BUFFER_SIZE];
    int rule = match_name(walk, name, command);
    std::string &line = walk->line;
    line.assign(path);
    line.append(": ");
    if (rule < 0)
        line.append("no rule");
    else
        append_exec_line(&line, walk->command.assign(command), name);
    // tavro prints the line for a rule with an empty launcher (a UTF-16
    // tavro.conf read as 8-bit text has them) and then starts nothing:
    // the line says so, as it would read as a start.
    if (rule >= 0 && command[0] == '\0')
        line.append("; nothing starts: rule " + std::to_string(rule + 1) + "'s launcher is empty");
    if (walk->out != nullptr) {
        const Place &place = *folder->place;
        FileLine file;
        file.folder = place.rel;
        file.pc_name = pc_name;
        file.console_folder = place.console_path;
        file.name = name;
        file.rule = rule + 1;
        if (rule >= 0)
            file.command = command;
        file.text = line;
        print_file_line(walk->out, file);
    }
    // Another system's leftover is no file of the owner's: no advice on
    // its name, and it makes no rule used.
    const LeftoverKind *leftover = leftover_kind(pc_name, false);
    if (leftover != nullptr)
        tell_leftover(walk, folder, *leftover, pc_name, name, path, rule);
    else
        record_matches(walk, folder, pc_name, name, rule, path);
    if (leftover == nullptr && rule < 0)
        tell_unstarted_program(walk, folder, pc_name, name, path);
    if (walk->console_view && leftover == nullptr)
        record_case_spellings(walk, name, rule);
    if (walk->names != nullptr)
        record_name_end(walk, name, path);

    struct stat target = {};
    OddKind odd;
    if (odd_kind(folder->dirfd, pc_name.c_str(), &target, &odd)) {
        // In a typeless folder its warning says it once for every folder.
        if (!(folder->no_types && S_ISDIR(target.st_mode)))
            tell_odd(folder, pc_name, name, path, odd);
        return;
    }
    if (rule < 0)
        return;
    if (walk->runs_itself[rule] && !may_execute(target))
        check_self_run(walk, folder, pc_name, name, path, rule);
    if (walk->relative[rule])
        record_relative_use(walk, folder, rule);
}
