#include "card/card.h"
#include "text/text.h"

void take_card_view(const PathMount &mount, CheckPlaces *places)
{
    places->tree_mount = mount;
    places->tree_mount_known = true;
    // --sd has named the card already. The console reads its card as
    // vfat: a FAT mount here is that card, whatever this machine's driver
    // shows of it.
    if (!places->mount.empty() || mount.kind != MOUNT_FAT || !console_tree_path(places->tree, mount.mount_point, &places->console_tree))
        return;
    places->mount = mount.mount_point;
    places->detected = true;
}

bool console_tree_path(const std::string &tree, const std::string &mount, std::string *path)
{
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

void place_start(const std::string &start, CheckPlaces *places)
{
    places->start = start;
    places->console_start = places->mount.empty() ? start : "";
    // Off the card, the console does not see it.
    if (!places->mount.empty())
        console_tree_path(start, places->mount, &places->console_start);
}

// The mount as the lines name it: its type and where it is.
static std::string mount_name(const PathMount &mount)
{
    return shown(mount.fs_type) + " at " + shown(mount.mount_point);
}

void card_findings(const CheckPlaces &places, Findings *findings)
{
    if (places.detected)
        note(findings, "TREE is on a FAT file system (" + mount_name(places.tree_mount) +
                           "), taken as the console's card: names, suffixes and launchers are judged as the console "
                           "shows them, with " + shown(places.mount) + " as " + CONSOLE_CARD +
                           "; --no-sd judges them as this machine shows them",
             tree_facts(places, "card.fat_view"));
    if (places.tree_mount_known && places.tree_mount.kind == MOUNT_EXFAT)
        warn(findings, "TREE is on exFAT (" + mount_name(places.tree_mount) +
                           "): the console's kernel cannot read an exFAT card at all, so tavro sees none of it; "
                           "format the card FAT32",
             tree_facts(places, "card.exfat"));
}
