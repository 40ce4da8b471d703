#include "start/start.h"

#include "app/browser_texts.h"
#include "card/card.h"
#include "text/text.h"
#include "report/consequences.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

// The entries of the working folder that may be meant as the start file
// `name`: spelt like it but for case, or with the ".txt" that Notepad
// adds and Windows hides. Each list sorted.
struct Lookalikes {
    bool exact = false;  // an entry spelt `name` itself
    std::vector<std::string> other_case;
    std::vector<std::string> with_txt;
};

static const std::string TXT = ".txt";

static Lookalikes lookalikes(const std::string &name)
{
    Lookalikes found;
    DIR *dir = opendir(".");
    if (dir == nullptr)
        return found;
    std::string lower = ascii_lower(name);
    while (const dirent *e = readdir(dir)) {
        std::string entry = e->d_name;
        std::string folded = ascii_lower(entry);
        if (entry == name)
            found.exact = true;
        else if (folded == lower)
            found.other_case.push_back(entry);
        else if (folded == lower + TXT)
            found.with_txt.push_back(entry);
    }
    closedir(dir);
    std::sort(found.other_case.begin(), found.other_case.end());
    std::sort(found.with_txt.begin(), found.with_txt.end());
    return found;
}

// Shown, joined by ", ", with " is" or " are" after them.
static std::string names_are(const std::vector<std::string> &names)
{
    std::vector<std::string> items;
    for (const std::string &name : names)
        items.push_back(shortened(name));
    return listed(items, ", ") + (names.size() == 1 ? " is" : " are");
}

std::string other_case_spelling(const std::string &name)
{
    Lookalikes like = lookalikes(name);
    return like.exact || like.other_case.empty() ? "" : like.other_case[0];
}

// In the card's view, where no entry is spelt `name` itself, the first
// spelt otherwise but for case: the console's FAT opens it as `name`. A
// note says so; "" where there is none.
static std::string fat_spelling(const CheckPlaces &places, const std::string &name, const Lookalikes &like,
                                const char *kind, Findings *findings)
{
    if (places.mount.empty() || like.exact || like.other_case.empty())
        return "";
    const std::string &spelt = like.other_case[0];
    note(findings, name + ": spelt " + shortened(spelt) +
                       " here; the console's FAT ignores case, so tavro reads it: checked as " + name,
         start_file_facts(places, spelt, kind));
    return spelt;
}

// Where stat fails otherwise than with ENOENT, the name is as good as
// any: the warnings on it say what is wrong.
static bool may_be_spelt_otherwise(const char *name, bool *opens)
{
    struct stat st;
    *opens = stat(name, &st) == 0;
    return *opens || errno == ENOENT;
}

std::string font_file_name(const CheckPlaces &places, Findings *findings)
{
    bool opens = false;
    if (places.mount.empty() || !may_be_spelt_otherwise(FONT_FILE, &opens))
        return FONT_FILE;
    std::string spelt = fat_spelling(places, FONT_FILE, lookalikes(FONT_FILE), "start.font_other_case", findings);
    return spelt.empty() ? FONT_FILE : spelt;
}

// A folder of the card by its path under it (or the card itself), as the
// lines name it: its console path after it in the card's view.
static std::string card_place(const CheckPlaces &places, const std::string &card, const std::string &rel,
                              const char *file)
{
    std::string path = rel.empty() ? file : rel + "/" + file;
    std::string console;
    if (places.mount.empty() || !console_tree_path(card + "/" + path, places.mount, &console))
        return shortened_path(path);
    return shortened_path(path) + " (on the console: " + shortened_path(console) + ")";
}

// tavro.conf missing from START, but on the card in another folder: at
// the card's top, or beside another tavro.gpe. The card is the mount in
// the card's view, else TREE where START lies in it.
static bool rules_elsewhere(const CheckPlaces &places, Findings *findings)
{
    std::string card = !places.mount.empty() ? places.mount : places.tree;
    std::string start_rel;
    if (places.start.empty() || !path_within(places.start, card, &start_rel))
        return false;
    start_rel = start_rel.empty() ? "" : start_rel.substr(1);
    std::vector<std::string> others;
    for (const StartFound &found : find_start_files(card).rules)
        if (found.rel != start_rel)
            others.push_back(card_place(places, card, found.rel, RULES_FILE));
    if (others.empty())
        return false;
    std::string start = start_rel.empty() ? "the card's top folder" : card_place(places, card, start_rel, "");
    warn(findings, std::string(RULES_FILE) + ": missing; " + NO_FILE_STARTS + ": tavro reads only the " + RULES_FILE +
                       " of the folder it starts in, " + start + ", and the card has " +
                       (others.size() == 1 ? "one" : std::to_string(others.size())) + " elsewhere, " +
                       listed(others, ", ") + ": move " + (others.size() == 1 ? "it" : "the right one") + " into that folder",
         start_file_facts(places, RULES_FILE, "start.rules_elsewhere"));
    return true;
}

// The name tavro.conf is read by, or "" with a warning. tavro opens it by
// this name alone. Its owner may have saved it otherwise: with a ".txt",
// or spelt otherwise but for case, which the console's FAT takes for
// tavro.conf. A FAT mount here may open it by either spelling (fusefat
// and the kernel's vfat do), another file system not.
std::string rules_file_name(const CheckPlaces &places, Findings *findings, std::string *renamed)
{
    bool console_view = !places.mount.empty();
    bool opens = false;
    if (!may_be_spelt_otherwise(RULES_FILE, &opens) || (opens && !console_view))
        return RULES_FILE;
    Lookalikes like = lookalikes(RULES_FILE);
    std::string spelt = fat_spelling(places, RULES_FILE, like, "start.rules_other_case", findings);
    if (!spelt.empty())
        return spelt;
    if (opens)
        return RULES_FILE;
    std::vector<std::string> beside;
    if (!like.other_case.empty())
        beside.push_back(names_are(like.other_case) +
                         " beside it, which the console's FAT card would take for it, but this file system tells "
                         "case apart, so tavro does not find it here");
    // One such file alone is surely the one meant: its rules are read as
    // they will be once it is renamed.
    bool read_txt = renamed != nullptr && like.other_case.empty() && like.with_txt.size() == 1;
    if (read_txt)
        *renamed = like.with_txt[0];
    if (!like.with_txt.empty())
        beside.push_back(names_are(like.with_txt) +
                         " beside it, with the .txt that Notepad adds and Windows hides, which tavro never opens");
    // Nothing like it: start_file_is_regular says it is missing, unless
    // the card has one in another folder.
    if (beside.empty())
        return rules_elsewhere(places, findings) ? "" : RULES_FILE;
    size_t n = like.other_case.size() + like.with_txt.size();
    std::string extensions = like.with_txt.empty() ? ""
                             : " (Windows hides the .txt: in Explorer, View > File name extensions shows it)";
    warn(findings, std::string(RULES_FILE) + ": missing; " + NO_FILE_STARTS + ": " + listed(beside, "; ") +
                       ": rename " + (n == 1 ? "it " : "one of them ") + RULES_FILE + extensions +
                       (read_txt ? "; its rules are checked below as they will read once it is renamed" : ""),
         start_file_facts(places, RULES_FILE, "start.rules_misnamed"));
    return "";
}
