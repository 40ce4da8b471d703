#include "rules/rules_steps.h"

#include "card/card.h"
#include "text/text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// What the owner sees on the console when the rule's launcher is not
// there: the press on its files does nothing.
static std::string nothing_starts(const LaunchRules *rules, int i)
{
    return rule_name(rules, i) + ": on the console, pressing a file whose name ends in \"" +
           shortened(rules->suffixes[i]) + "\" does nothing: ";
}

// The place on the card of `rel` (names joined by "/", none leading), as
// FAT finds it whatever its case: the card's spelling, or "" where it is
// no file there.
static std::string on_card(const std::string &mount, const std::string &rel)
{
    if (mount.empty() || rel.empty())
        return "";
    int card = open(mount.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (card < 0)
        return "";
    struct stat st;
    std::string found;
    int error = stat_case_blind(card, rel, &st, &found);
    close(card);
    return error == 0 && !S_ISDIR(st.st_mode) ? found : "";
}

// The line to write, with the launcher at `found` on the card: the card's
// names as the console shows them.
static std::string write_line(const LaunchRules *rules, int i, const std::string &found)
{
    std::string console;
    console_tree_path("/" + found, "/", &console);
    return "write \"" + shortened(rules->suffixes[i]) + " " + shortened(console) + "\"";
}

bool check_from_card_top(const LaunchRules *rules, int i, const std::string &mount, const RulesText &text,
                         Findings *findings)
{
    std::string launcher = rules->launchers[i];
    std::string found = on_card(mount, launcher.substr(launcher.find_first_not_of('/')));
    if (found.empty())
        return false;
    warn(findings, nothing_starts(rules, i) + shortened(launcher) + " is not there, since the card is " +
                       CONSOLE_CARD + " on the console, and the card has it at " + shortened_path(found) + ": " +
                       write_line(rules, i, found),
         rule_facts("rules.launcher_card_top", i, text));
    return true;
}

// "E:\gpsp\gpsp.gpe", "\gpsp\gpsp.gpe", "E:/gpsp/gpsp.gpe": a path as
// Windows writes it, which no console path is.
static bool windows_path(const std::string &launcher, std::string *rel)
{
    bool drive = launcher.size() >= 2 && launcher[1] == ':' &&
                 ((launcher[0] >= 'A' && launcher[0] <= 'Z') || (launcher[0] >= 'a' && launcher[0] <= 'z'));
    if (!drive && launcher.find('\\') == std::string::npos)
        return false;
    std::string path = launcher.substr(drive ? 2 : 0);
    for (char &c : path)
        if (c == '\\')
            c = '/';
    size_t first = path.find_first_not_of('/');
    *rel = first == std::string::npos ? "" : path.substr(first);
    return true;
}

bool check_windows_path(const LaunchRules *rules, int i, const std::string &mount, const RulesText &text,
                        Findings *findings)
{
    std::string rel;
    if (!windows_path(rules->launchers[i], &rel))
        return false;
    std::string found = on_card(mount, rel);
    std::string remedy = !found.empty() ? "the card has it at " + shortened_path(found) + ": " +
                                              write_line(rules, i, found)
                                        : "write its place on the card after " + std::string(CONSOLE_CARD) +
                                              "/, with \"/\" between names";
    warn(findings, nothing_starts(rules, i) + "\"" + shortened(rules->launchers[i]) +
                       "\" is a Windows path; the console writes \"/\" between names, has no drive letters, and has "
                       "the card at " + CONSOLE_CARD + "; " + remedy,
         rule_facts("rules.launcher_windows", i, text));
    return true;
}
