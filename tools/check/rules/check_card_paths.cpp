#include "rules/rules_steps.h"

#include "card/card.h"
#include "text/text.h"

#include <dirent.h>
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

// Whether each part of `found` (as the card spells it) is the only entry
// of its folder so spelt but for case: on a copy of the card that is not
// FAT, two may be, and the console's FAT would take either.
static bool one_spelling(const std::string &mount, const std::string &found)
{
    std::string folder = mount;
    size_t start = 0;
    for (;;) {
        size_t slash = found.find('/', start);
        std::string part = found.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        DIR *dir = opendir(folder.c_str());
        if (dir == nullptr)
            return false;
        int same = 0;
        while (const dirent *e = readdir(dir))
            same += ascii_lower(e->d_name) == ascii_lower(part) ? 1 : 0;
        closedir(dir);
        if (same != 1)
            return false;
        if (slash == std::string::npos)
            return true;
        folder += "/" + part;
        start = slash + 1;
    }
}

// Whether an absolute path lies under a folder the console's own root
// has, where its firmware may hold it whatever the card does. The
// console's root is not this PC's, so every such name counts.
static bool under_firmware_folder(const std::string &launcher)
{
    static const char *const folders[] = {"bin",  "boot", "dev", "etc", "home", "lib", "mnt", "opt",
                                          "proc", "root", "sbin", "sys", "tmp", "usr", "var"};
    if (launcher.empty() || launcher[0] != '/')
        return false;
    size_t first = launcher.find_first_not_of('/');
    if (first == std::string::npos)
        return false;
    std::string top = ascii_lower(launcher.substr(first, launcher.find('/', first) - first));
    for (const char *folder : folders)
        if (top == folder)
            return true;
    return false;
}

// What --fix does with a launcher the console does not have and the card
// has at `found`: its place under /mnt/sd, where that is sure.
static void sure_change(const std::string &mount, const std::string &found, const char *kind,
                        LauncherChange *change)
{
    change->kind = kind;
    if (found.empty())
        change->why = "the card has no such file: write its place on the card after " + std::string(CONSOLE_CARD) +
                      "/, with \"/\" between names";
    else if (under_firmware_folder(change->launcher))
        change->why = "the console has that folder of its own, which may hold it";
    else if (!one_spelling(mount, found))
        change->why = "the card has it in more than one spelling but for case, which the console's FAT cannot "
                      "tell apart";
    else {
        console_tree_path("/" + found, "/", &change->to);
        change->found = found;
    }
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
                         Findings *findings, LauncherChange *change)
{
    std::string launcher = rules->launchers[i];
    size_t first = launcher.find_first_not_of('/');
    std::string found = first == std::string::npos ? "" : on_card(mount, launcher.substr(first));
    if (found.empty())
        return false;
    const char *kind = "rules.launcher_card_top";
    sure_change(mount, found, kind, change);
    warn(findings, nothing_starts(rules, i) + shortened(launcher) + " is not there, since the card is " +
                       CONSOLE_CARD + " on the console, and the card has it at " + shortened_path(found) + ": " +
                       write_line(rules, i, found),
         rule_facts(kind, i, text, !change->to.empty() && text.fix_keeps_rules));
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
                        Findings *findings, LauncherChange *change)
{
    std::string rel;
    if (!windows_path(rules->launchers[i], &rel))
        return false;
    std::string found = on_card(mount, rel);
    const char *kind = "rules.launcher_windows";
    sure_change(mount, found, kind, change);
    std::string remedy = !found.empty() ? "the card has it at " + shortened_path(found) + ": " +
                                              write_line(rules, i, found)
                                        : "write its place on the card after " + std::string(CONSOLE_CARD) +
                                              "/, with \"/\" between names";
    warn(findings, nothing_starts(rules, i) + "\"" + shortened(rules->launchers[i]) +
                       "\" is a Windows path; the console writes \"/\" between names, has no drive letters, and has "
                       "the card at " + CONSOLE_CARD + "; " + remedy,
         rule_facts(kind, i, text, !change->to.empty() && text.fix_keeps_rules));
    return true;
}
