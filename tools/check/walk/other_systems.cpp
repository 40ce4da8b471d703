#include "walk/walk_steps.h"

#include "card/card.h"
#include "text/text.h"

#include <cstring>

// What macOS and Windows leave on every FAT card they mount. The console
// lists them like any other entry, so the file lines keep them; they are
// told of once a folder, by kind, and never taken for the owner's files.
static const LeftoverKind APPLE_DOUBLE = {
    "apple_double",
    "a macOS leftover: the \"._\" file macOS writes beside every file it copies to a FAT card",
    "macOS leftovers: the \"._\" files macOS writes beside every file it copies to a FAT card",
    "; on the Mac, \"dot_clean -m\" on the card removes every \"._\" file; then eject the card in Finder"};
static const LeftoverKind FINDER_SETTINGS = {
    "ds_store", "a macOS leftover: Finder's settings for the folder", "macOS leftovers: Finder's settings",
    "; on the Mac, \"defaults write com.apple.desktopservices DSDontWriteUSBStores -bool true\" stops "
    "Finder writing them"};
static const LeftoverKind MAC_FOLDER = {
    "mac_folder", "a macOS leftover: a folder macOS makes on every card it mounts (its trash, its file events or "
                  "its Spotlight index)",
    "macOS leftovers: folders macOS makes on every card it mounts (its trash, its file events, its Spotlight index)",
    " after you empty the Mac's Trash; eject the card in Finder before you take it out"};
static const LeftoverKind WINDOWS_FOLDER = {
    "windows_folder", "a Windows leftover: a folder Windows makes on every drive it mounts",
    "Windows leftovers: folders Windows makes on every drive it mounts (its restore points, its recycle bin)",
    " if you like: Windows makes such folders again, and they start nothing"};

const LeftoverKind *leftover_kind(const std::string &name, bool folder)
{
    if (name.size() > 2 && name.compare(0, 2, "._") == 0 && !folder)
        return &APPLE_DOUBLE;
    if (name == ".DS_Store" && !folder)
        return &FINDER_SETTINGS;
    if (folder && (name == ".Trashes" || name == ".fseventsd" || name == ".Spotlight-V100" ||
                   name == ".TemporaryItems"))
        return &MAC_FOLDER;
    if (folder && (name == "System Volume Information" || name == "$RECYCLE.BIN" || name == "RECYCLER"))
        return &WINDOWS_FOLDER;
    return nullptr;
}

void tell_leftover(Walk *walk, FolderVisit *folder, const LeftoverKind &kind, const std::string &pc_name,
                   const std::string &name, const std::string &path, int rule)
{
    KindLine *line = kind_line(folder, LINE_LEFTOVER, -1, -1, kind.fact);
    if (line->count == 0) {
        line->fact = std::string("walk.leftover.") + kind.fact;
        line->level = NOTE;
        line->first_path = path;
    }
    // One that a rule hands to a launcher gives that program macOS's or
    // Windows's data when pressed: no longer a matter of tidiness. Run by
    // itself ("*") it is no program: the start fails and tavro stays, as
    // with no rule.
    bool runs_itself = rule >= 0 && strcmp(walk->rules->launchers[rule], "*") == 0;
    if (rule >= 0 && (line->started.empty() || (line->runs_itself && !runs_itself))) {
        line->started = rule_name(walk->rules, rule);
        line->runs_itself = runs_itself;
        if (!runs_itself)
            line->level = WARNING;
    }
    std::string it = ", and " + line->started + (line->runs_itself ? " takes it, but it is no program, so pressing it "
                                                                       "does nothing"
                                                                     : " hands it to its launcher, which gets no file "
                                                                       "of yours");
    std::string them = ", and " + line->started + (line->runs_itself ? " takes what it can of them, but they are no "
                                                                         "programs, so pressing one does nothing"
                                                                       : " hands what it takes of them to its "
                                                                         "launcher, which gets no file of yours");
    line->one = line->first_path + ": " + kind.one + "; tavro lists it on the console" +
                (line->started.empty() ? "" : it) + ": delete it" + kind.stop;
    line->middle = std::string(" entries are ") + kind.many + ": ";
    line->after = "; tavro lists them on the console" + (line->started.empty() ? "" : them) + ": delete them" +
                  kind.stop;
    add_entry(line, pc_name, name);
}

// The console's programs end in ".gpe"; the menu starts them, and so does
// tavro only through a rule.
static const char PROGRAM_SUFFIX[] = ".gpe";

void tell_unstarted_program(Walk *walk, FolderVisit *folder, const std::string &pc_name, const std::string &name,
                            const std::string &path)
{
    const size_t n = sizeof PROGRAM_SUFFIX - 1;
    if (!ends_case_blind(name, PROGRAM_SUFFIX))
        return;
    // A rule that would take it but for case has its own hint.
    for (int i = 0; i < walk->rules->count; i++)
        if (ends_case_blind(name, walk->lower_suffixes[i]))
            return;
    // The rule to add takes the name as the console shows it.
    std::string shown = console_name(pc_name);
    std::string end = shown.substr(shown.size() - n + 1);
    RuleUses &uses = *walk->uses;
    if (uses.unstarted.size() < UNSTARTED_KEPT)
        uses.unstarted.push_back(shown);
    uses.unstarted_count++;
    KindLine *line = kind_line(folder, LINE_NO_RULE, -1, -1, end);
    if (line->count == 0) {
        line->fact = "walk.program_without_rule";
        std::string add = "add the line \"" + end + " *\" to tavro.conf";
        line->one = path + ": tavro lists this program, but pressing it does nothing: no rule starts it; " + add;
        line->middle = " programs get no rule, ";
        line->after = "; tavro lists them, but pressing one does nothing: " + add;
    }
    add_entry(line, pc_name, name);
}

bool skip_volume_label(Walk *walk, FolderVisit *folder, const std::string &pc_name)
{
    if (!label_entry(folder->dirfd, pc_name))
        return false;
    walk->label_as_file = false;
    note_walk(walk, shortened_name(pc_name) +
                        ": taken for the card's volume label, which fusefat lists as an empty file in the card's top "
                        "folder; the console does not show it, so it is left out of the listing",
              entry_facts("walk.volume_label", *folder->place, pc_name, console_name(pc_name)));
    return true;
}
